#pragma once

namespace rt {
class ClassRegistry;
}

namespace game {

// Registers the clip classes "ClipResource" and "Screen", and makes "ClipResource" the class of
// every clip asset whose manifest names none.
void RegisterAnimationClasses(rt::ClassRegistry& registry);

}  // namespace game
