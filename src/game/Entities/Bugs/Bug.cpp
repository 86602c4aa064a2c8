/*
 * Builds bugs by kind and runs each one, frame by frame, as a state machine. A species'
 * constructor sets its numbers and clips and then calls SetUpSpecies; CreateBug may turn the
 * finished bug into a boss. After that onTick picks the step by bugState, and the steps hand over
 * to each other through SetState. They share moveVector, so a fall starts with the motion the hand
 * left. The level is reached through parentLevel, which may be null.
 */
#include "game/Entities/Bugs/Bug.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "game/Entities/Bugs/Bee.h"
#include "game/Entities/Bugs/Cockroach.h"
#include "game/Entities/Bugs/DragonFly.h"
#include "game/Entities/Bugs/Firefly.h"
#include "game/Entities/Bugs/Fly.h"
#include "game/Entities/Bugs/GoldenCricket.h"
#include "game/Entities/Bugs/Ladybug.h"
#include "game/Entities/Chopsticks/StickyStick.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/Entities/PlayerData.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/Utils/BounceInBox.h"
#include "game/Utils/SoundManager.h"
#include "game/Utils/SpriteUtils.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/display/Shape.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/Numbers.h"
#include "runtime/platform/Random.h"

namespace game {
namespace {

double Random() {
  return rt::Runtime::current().random().next();
}

bool Chance(double chance) {
  return Random() < chance;
}

// Greyness of the clips of a held, a falling and a dead bug.
constexpr double kCapturedDesaturation = 0.25;
constexpr double kFallingDesaturation = 0.5;
constexpr double kDeadDesaturation = 0.8;

}  // namespace

Bug::Bug() {
  // Presses go through bugs to the level's press catchers; sticks test the hit area themselves.
  setMouseEnabled(false);
  setMouseChildren(false);
  const auto& services = rt::Runtime::current().services();
  if (services.assets != nullptr) badbug = services.assets->createAs<ClipResource>(BAD_BUG_CLASS);
}

Bug::~Bug() = default;

bool Bug::GetIsBugTypeBad(const std::string& type) {
  return type == BUGTYPE_COCKROACH || type == BUGTYPE_FIREFLY;
}

std::shared_ptr<Bug> Bug::CreateBug(const std::string& type, bool isBoss, double bossHealth,
                                    const std::string& lootType, const std::string& lootString,
                                    uint32_t lootQty) {
  std::shared_ptr<Bug> bug;
  if (type == BUGTYPE_FLY) {
    bug = std::make_shared<Fly>();
  } else if (type == BUGTYPE_BEE) {
    bug = std::make_shared<Bee>();
  } else if (type == BUGTYPE_LADYBUG) {
    bug = std::make_shared<Ladybug>();
  } else if (type == BUGTYPE_DRAGONFLY) {
    bug = std::make_shared<DragonFly>();
  } else if (type == BUGTYPE_GOLDENCRICKET) {
    bug = std::make_shared<GoldenCricket>();
  } else if (type == BUGTYPE_COCKROACH) {
    bug = std::make_shared<Cockroach>();
  } else if (type == BUGTYPE_FIREFLY) {
    bug = std::make_shared<Firefly>();
  } else {
    return nullptr;
  }
  // MakeBoss is virtual and runs on the finished object, so the species' override finds its own
  // numbers already set; Fly doubles them.
  if (isBoss) bug->MakeBoss(bossHealth, lootType, lootString, lootQty);
  return bug;
}

// -------------------------------------------------------------------------------------------------
// Species set-up.
// -------------------------------------------------------------------------------------------------

void Bug::MakeClip(const std::string& state, const std::string& assetClass,
                   const std::string& soundKey) {
  std::shared_ptr<ClipResource> clip = ClipResource::FromAsset(assetClass);
  if (!soundKey.empty()) {
    // A counted loop: the buzz grows with the number of bugs showing such a clip.
    clip->soundKey = soundKey;
    clip->shouldLoopSound = true;
  }
  animationBuffers[state] = std::move(clip);
}

void Bug::MakeCirclingClips(const std::string& moving, const std::string& captured,
                            const std::string& falling, const std::string& dead,
                            const std::string& buzzKey) {
  // Each state gets a clip of its own, even from the same asset, because PrepAnimations greys by
  // state: the captured art is greyed for STATE_CAPTURED but not for STATE_BOSSDEAD.
  MakeClip(STATE_IDLE, moving);
  MakeClip(STATE_MOVING, moving, buzzKey);
  MakeClip(STATE_INCOMING, moving);
  MakeClip(STATE_CAPTURED, captured);
  MakeClip(STATE_BOSSDEAD, captured);
  MakeClip(STATE_FALLING, falling);
  MakeClip(STATE_DEADONTABLE, dead);
  MakeClip(STATE_EATEN, dead);
}

// Reads maxIdle and isBadBug and shows a clip from animationBuffers, so a species' constructor
// must call this last.
void Bug::SetUpSpecies(double scale, const std::string& startState, const rt::Rect& box) {
  PrepAnimations(scale);
  SetState(startState);
  // Counted out already: a bug that starts resting picks its first target in its first frame.
  idleTimer = Timer(maxIdle);
  idleTimer->counterMS = idleTimer->durationMS;
  idleTimer->Start();
  MakeHitBox(box);
  if (isBadBug && badbug) addChild(badbug);
  targetReachedRange = 10;
  isTurningLeft = Chance(0.5);
}

void Bug::RemoveBadBugMarker() {
  if (badbug && badbug->parent() == this) removeChild(badbug.get());
}

void Bug::MakeHitBox(const rt::Rect& rect) {
  if (hitBox_ && hitBox_->parent() == this) removeChild(hitBox_.get());
  hitBox_ = SpriteUtils::MakeHitBox(rect);
  // Above the state clip, below the marker.
  addChildAt(hitBox_, currentAnimation && currentAnimation->parent() == this ? 1 : 0);
  setHitArea(hitBox_);
  hitRect = rect;
}

bool Bug::HitTestStagePoint(double stageX, double stageY) const {
  if (!hitBox_) return false;
  // Bringing the point into the box's own coordinates undoes the bug's rotation, so a plain
  // rectangle test is enough.
  const rt::Point local = hitBox_->globalToLocal({stageX, stageY});
  return hitRect.contains(local);
}

void Bug::PrepAnimations(double scale) {
  // hitRect is scaled from its present value, so this may run only once for a boss: the fly's
  // {-20, -10, 40, 20} becomes {-45, -22.5, 90, 45}, and a second run would enlarge that again.
  if (isBoss) {
    scale *= BOSS_SCALE;
    MakeHitBox({hitRect.x * BOSS_SCALE, hitRect.y * BOSS_SCALE, hitRect.width * BOSS_SCALE,
                hitRect.height * BOSS_SCALE});
  }
  for (auto& [state, clip] : animationBuffers) {
    clip->setScale(scale);
    if (state == STATE_DEADONTABLE) {
      // Bodies lie still in numbers: drawn once, then reused.
      clip->setCacheAsBitmap(true);
      SpriteUtils::AddDesatureFilter(*clip, kDeadDesaturation);
      for (const auto& child : clip->children()) child->setCacheAsBitmap(true);
    } else if (state == STATE_CAPTURED) {
      SpriteUtils::AddDesatureFilter(*clip, kCapturedDesaturation);
    } else if (state == STATE_FALLING) {
      SpriteUtils::AddDesatureFilter(*clip, kFallingDesaturation);
    }
  }
}

// -------------------------------------------------------------------------------------------------
// The frame step and the states.
// -------------------------------------------------------------------------------------------------

void Bug::onTick() {
  // Settled before the state's step, so that step already uses the right speed. When the slowing
  // lapses the boss gets maxSpeed, not the speed it had before: a dragonfly boss starts at 50 and
  // goes on at 100.
  if (isBoss && bossSlowTimer) {
    bossSlowTimer->onTick();
    if (bossSlowTimer->isRunning) {
      if (bossSlowTimer->hasLapsed()) {
        currentSpeed = maxSpeed;
        if (idleTimer) idleTimer->durationMS = static_cast<uint32_t>(maxIdle);
        bossSlowTimer->StopAndReset();
      } else {
        currentSpeed = bossSlowSpeed;
      }
    }
  }
  if (bugState == STATE_IDLE) {
    doIdle();
    // A steering bug has no target while it rests, so this leaves it in place; one that doIdle has
    // just given a target sets off in the same frame. A boss stunned in mid-flight still has its
    // old target and carries on to it from here.
    doMove();
  } else if (bugState == STATE_MOVING) {
    doMove();
  } else if (bugState == STATE_CAPTURED) {
    doCaptured();
  } else if (bugState == STATE_FALLING) {
    doFalling();
  } else if (bugState == STATE_DEADONTABLE || bugState == STATE_BOSSDEAD) {
    doDead();
  } else if (bugState == STATE_EATEN) {
    doEaten();
  } else if (bugState == STATE_FLEE) {
    doFlee();
  } else if (bugState == STATE_INCOMING) {
    doIncoming();
  }
}

void Bug::SetState(const std::string& state) {
  bugState = state;
  // A bug in the hand is drawn with the hand, where the last step put it (see NinjaArm).
  setInterpolated(!(state == STATE_CAPTURED && !isBoss));
  if (currentAnimation && currentAnimation->parent() == this) {
    // Leaving the display rewinds the clip and silences its buzz.
    removeChild(currentAnimation.get());
  }
  auto found = animationBuffers.find(state);
  // A state without a clip leaves currentAnimation empty and shows nothing, so code that reads it
  // tests it first.
  currentAnimation = found != animationBuffers.end() ? found->second : nullptr;
  if (currentAnimation) addChildAt(currentAnimation, 0);
}

void Bug::doMove() {
  if (shouldDoTargetedMove) {
    DoTargetedMove();
  } else {
    DoUntargetedMove();
  }
}

void Bug::DoUntargetedMove() {
  const double turn = isTurningLeft ? -manueverability : manueverability;
  if (Chance(changeDirectionChance)) isTurningLeft = !isTurningLeft;
  // Setting the length afresh each frame makes a new currentSpeed take hold at once and wipes out
  // a knock-back's longer vector. The fly's 6 units and 7 degrees a frame make a circle with a
  // radius near 49.
  moveVector.RotateInPlace(turn).NormalizeInPlace().MultiplyInPlace(currentSpeed);
  ApplyMoveVector();
}

void Bug::DoTargetedMove() {
  if (!targetPoint) return;
  const Vector toTarget(targetPoint->x - x(), targetPoint->y - y());
  const double dist = toTarget.length();
  const Vector u = toTarget.Normalize();
  const double targetAngle = u.Angle();
  const double moveAngle = moveVector.Angle();
  double between = 0;
  const double lengths = u.length() * moveVector.length();
  // The clamp keeps rounding from pushing the cosine past 1, where acos gives NaN. If either
  // vector has no length, between stays 0.
  if (lengths > 0) between = std::acos(std::clamp(u.DotProduct(moveVector) / lengths, -1.0, 1.0));
  between *= 180 / std::numbers::pi;
  // overAdjustment is added after the cap, even when the bug is on course: a gap of 40 with a
  // limit of 5 and an over-adjustment of 3 turns 8 degrees.
  double turn = std::min(between, manueverability) + overAdjustment;
  // between has no sign, so the two angles decide the side. From 10 to 80 the gap is 70, 10 + 70
  // reaches the target and the turn stays positive. Where they read 10 and 350 the gap is 20, 30
  // falls short of 350, and the turn becomes negative.
  if (moveAngle < targetAngle) {
    if (moveAngle + between < targetAngle) turn = -turn;
  } else {
    if (targetAngle + between >= moveAngle) turn = -turn;
  }
  // Capping the step at the distance left keeps a fast bug from overshooting: at speed 100 and 30
  // units away it moves 30.
  moveVector.RotateInPlace(turn).NormalizeInPlace().MultiplyInPlace(std::min(currentSpeed, dist));
  ApplyMoveVector();
  const double left = std::hypot(targetPoint->x - x(), targetPoint->y - y());
  // The empty target keeps the bug still while it rests, and doFlee takes the change to STATE_IDLE
  // as its sign of arrival.
  if (left < targetReachedRange) {
    targetPoint.reset();
    SetState(STATE_IDLE);
    if (idleTimer) idleTimer->StartAndReset();
  }
}

// Past an edge the bug is put on the edge and that part of moveVector is reversed; the overshoot
// is dropped, not mirrored. With the left edge at 0, a bug at x 2 stepping -5 ends at 0 with
// moveVector.x at 5.
bool Bug::ApplyMoveVector() {
  const double direction = moveVector.Angle();
  setRotation(direction);
  // The marker stays upright on screen.
  if (badbug) badbug->setRotation(-direction);
  double px = x() + moveVector.x;
  double py = y() + moveVector.y;
  const rt::Rect& box = LevelPlayScreen::BugAliveBoundBox;
  bool hit = false;
  if (px < box.left()) {
    px = box.left();
    moveVector.x = -moveVector.x;
    hit = true;
  }
  if (px > box.right()) {
    px = box.right();
    moveVector.x = -moveVector.x;
    hit = true;
  }
  if (py < box.top()) {
    py = box.top();
    moveVector.y = -moveVector.y;
    hit = true;
  }
  if (py > box.bottom()) {
    py = box.bottom();
    moveVector.y = -moveVector.y;
    hit = true;
  }
  setPosition(px, py);
  return hit;
}

void Bug::chooseNewTargetPoint() {
  const rt::Rect& alive = LevelPlayScreen::BugAliveBoundBox;
  const rt::Rect& dead = LevelPlayScreen::BugDeadBoundBox;
  double tx = alive.left() + Random() * alive.width;
  double ty = alive.top() + Random() * alive.height;
  if (x() < alive.left()) tx = dead.left();
  if (x() > alive.right()) tx = dead.right();
  if (y() < alive.top()) ty = dead.top();
  if (y() > alive.bottom()) ty = dead.bottom();
  targetPoint = rt::Point{tx, ty};
}

void Bug::doIdle() {
  // Only a running timer ends the rest. It is stopped as the flight starts, and DoTargetedMove
  // restarts it on arrival.
  if (idleTimer && idleTimer->isRunning && idleTimer->hasLapsed()) {
    idleTimer->StopAndReset();
    if (shouldDoTargetedMove) chooseNewTargetPoint();
    SetState(STATE_MOVING);
    return;
  }
  if (idleTimer) idleTimer->onTick();
  const double twist = Random() * idleRotation;
  setRotation(rotation() + (isTurningLeft ? -twist : twist));
  if (Chance(changeDirectionChance)) isTurningLeft = !isTurningLeft;
}

void Bug::doCaptured() {
  if (!isBoss) {
    rt::Point hand{LevelPlayScreen::IdleHandX, LevelPlayScreen::IdleHandY};
    if (parentLevel != nullptr) hand = parentLevel->GetHandPoint();
    // The offsets are the same each frame, so a hand going from (100, 100) to (112, 95) leaves a
    // moveVector of (12, -5).
    const double hx = hand.x + LevelPlayScreen::CaptureHandXOffset;
    const double hy = hand.y + LevelPlayScreen::CaptureHandYOffset;
    // The hand's last step is kept: it becomes the throw when the bug is let go.
    moveVector = Vector(hx - x(), hy - y());
    setPosition(hx, hy);
    // isCaptured lets the freeze happen once, after the captured clip has played through.
    if (!isCaptured && currentAnimation &&
        currentAnimation->currentFrame() == currentAnimation->totalFrames()) {
      isCaptured = true;
      FreezeOnRandomFrame(*currentAnimation);
    }
    return;
  }
  if (bossHealthCurrent > 0) {
    // Stunned where the hit left it until the clip has played.
    if (currentAnimation && currentAnimation->currentFrame() == currentAnimation->totalFrames()) {
      SetState(STATE_IDLE);
    }
  } else {
    SetState(STATE_BOSSDEAD);
  }
}

void Bug::doFalling() {
  moveVector.y += LevelPlayScreen::GRAVITY;
  rt::Point p{x() + moveVector.x, y() + moveVector.y};
  setRotation(rotation() + Random() * 20 - 10);
  const rt::Rect& box = LevelPlayScreen::BugDeadBoundBox;
  const BounceHits hits = BounceInBox(p, moveVector, box, wallFriction, tableFriction);
  for (int i = 0; i < hits.sides + (hits.floor ? 1 : 0); ++i)
    SoundManager::PlaySingle(Vandrelle::SOUND_BUG_BOUNCE);
  setPosition(p.x, p.y);
  // Rest needs both a low speed and the floor line, since a bug is also slow at the top of its
  // arc. A vector of (1, 1) is 1.41 long and counts as rest; (2, 0) does not.
  if (moveVector.length() < REST_SPEED && p.y == box.bottom()) {
    setRotation(Random() * 60 - 30);
    SetState(STATE_DEADONTABLE);
    if (parentLevel != nullptr) parentLevel->KillBug(*this);
  }
}

void Bug::doDead() {
  if (isBoss) {
    // The loot goes before the removal, because DropBossLoot needs the level and the boss's
    // position.
    DropBossLoot();
    if (parentLevel != nullptr) parentLevel->RemoveBug(*this);
    return;
  }
  if (!isDead && currentAnimation &&
      currentAnimation->currentFrame() == currentAnimation->totalFrames()) {
    isDead = true;
    FreezeOnRandomFrame(*currentAnimation);
    setRotation(rotation() + Random() * 20 - 10);
  }
}

void Bug::DropBossLoot() {
  // The loot cookie leaves from where the boss died, thrown straight up, and falls to the table.
  if (!bossLoot || parentLevel == nullptr) return;
  auto cookie = Cookie::CreateCookie(bossLoot->lootType, bossLoot->lootString,
                                     rt::ToInt32(bossLoot->lootQty), true);
  if (!cookie) return;
  cookie->setPosition(x(), y());
  // y grows downwards, so 270 degrees at speed 30 gives about (0, -30).
  cookie->moveVector = Vector::fromAngle(LOOT_ANGLE, LOOT_SPEED);
  parentLevel->AddPoop(cookie);
}

void Bug::doFlee() {
  // Done once, on the first fleeing frame: a new spawn point each frame would leave the bug no
  // steady course.
  if (!isFleeing) {
    if (idleTimer) idleTimer->durationMS = 0;
    manueverability = FLEE_MANUEVERABILITY;
    currentSpeed = FLEE_SPEED;
    if (parentLevel != nullptr) targetPoint = parentLevel->GetRandomSpawnPoint();
    isFleeing = true;
  }
  DoTargetedMove();
  // DoTargetedMove has just switched to STATE_IDLE on arrival, so the bug is removed before its
  // next frame could run the idle step.
  if (bugState == STATE_IDLE && parentLevel != nullptr) parentLevel->RemoveBug(*this);
}

void Bug::doEaten() {
  rt::Runtime::current().log().write(STATE_EATEN);
}

void Bug::doIncoming() {}

void Bug::StopChildClips(rt::DisplayObjectContainer& clip) {
  for (const auto& child : clip.children()) {
    if (rt::Clip* inner = child->asClip()) inner->stop();
  }
}

void Bug::FreezeOnRandomFrame(ClipResource& clip) {
  // Frames count from 1, so a draw that floors to 0 is raised: of 10 frames, 0.05 gives 0 and then
  // 1, while 0.57 gives 5.
  const int frame = static_cast<int>(std::floor(Random() * clip.totalFrames()));
  clip.gotoAndStop(std::max(frame, 1));
  StopChildClips(clip);
}

// -------------------------------------------------------------------------------------------------
// Bosses.
// -------------------------------------------------------------------------------------------------

void Bug::MakeBoss(double health, const std::string& lootType, const std::string& lootString,
                   uint32_t lootQty) {
  // Must be set before PrepAnimations, which enlarges only a boss, so the species' overrides call
  // this method first. The health has to be above 0, as getBossHealthPercent divides by it.
  isBoss = true;
  bossLoot = BossLoot{lootType, lootString, lootQty};
  bossHealthTotal = health;
  bossHealthCurrent = health;
  bossSlowTimer = Timer(StickyStick::BossSlowMS);
}

double Bug::getBossHealthPercent() const {
  return bossHealthCurrent / bossHealthTotal;
}

void Bug::DamageBoss(double atX, double atY, double damage) {
  // A dying boss takes no more hits, so its kill is counted and its death clip shown only once.
  if (isDead) return;
  bossHealthCurrent -= damage;
  // Shown afresh for each hit, so a hit during a stun starts the stun over.
  SetState(STATE_CAPTURED);
  if (parentLevel != nullptr) parentLevel->SetBossLifePercent(getBossHealthPercent());
  if (bossHealthCurrent <= 0) {
    isDead = true;
    if (parentLevel != nullptr) {
      if (const auto& record = parentLevel->WorkingPlayerData()) record->addKilledBoss();
      const auto& services = rt::Runtime::current().services();
      if (services.assets != nullptr) {
        if (auto death = services.assets->createAs<ClipResource>(BOSS_DEATH_CLASS)) {
          death->shouldLoop = false;
          death->doneCallback = [](ClipResource& clip) {
            if (auto* holder = clip.parent()) holder->removeChild(&clip);
          };
          death->setPosition(0, 0);
          parentLevel->AddEffect(std::move(death));
        }
      }
    }
    SoundManager::PlaySingle(Vandrelle::SOUND_BUG_BOSS_DEATH, 1);
    // The loot and the removal wait for doDead in the boss's next frame.
    SetState(STATE_BOSSDEAD);
    return;
  }
  const Vector away(x() - atX, y() - atY);
  // A hit exactly on the boss's position gives no direction, so the boss is stunned but not
  // pushed.
  if (away.length() == 0) return;
  // The push is 25 to 100 units long; a draw of 0.4 gives 25 + 30 = 55.
  moveVector = away.Normalize().MultiplyInPlace(KNOCKBACK_MIN + Random() * KNOCKBACK_RANGE);
  // At an edge the first move ends on the wall with the vector reversed, so the second one throws
  // the boss back towards the table.
  if (ApplyMoveVector()) ApplyMoveVector();
}

}  // namespace game
