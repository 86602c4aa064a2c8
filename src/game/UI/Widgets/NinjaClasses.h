#pragma once

namespace rt {
class ClassRegistry;
}  // namespace rt

namespace game {

// Registers the clip classes of the ninja's widgets, the bases of their assets: "NinjaArm"
// (Ninja_Arm_Whole), "ChopstickBandolier" (Chopstick_Bandolier), "ChopstickMeter"
// (Chopstick_Meter), "NinjaHead" (Ninja_Head) and "NinjaEyes" (Ninja_Eyes).
void RegisterNinjaClasses(rt::ClassRegistry& registry);

}  // namespace game
