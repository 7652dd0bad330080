// Where an object is: the movement area, the start position types, the
// position reset, the bouncing and wandering generators, the motion kinds
// and the facing of the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "base/Random.h"
#include "base/Rounding.h"
#include "objects/MotionTestSupport.h"
#include "objects/ObjectStateSupport.h"

namespace lumevra {
namespace {

using test::ObjectTest;
using test::Replay;
using test::SkipPrepareDraws;

using MotionTest = ObjectTest;

// The picture is 100 x 80 (half sizes 50 and 40), the background 1024 x 768.
TEST_F(MotionTest, MoveAreaFollowsAreaTypeRestrictionAndDrawnSize) {
  struct Case {
    const char* keys;
    Rect area;
  };
  // By default the area is the background inset by the half sizes, and RestrictArea=0 pushes it
  // outwards instead. WidthSize and HeightSize behave as percentages here: 33 of 100 draws 33,
  // whose half 16.5 rounds to 16; 35 gives 17.5, which rounds to 18; 250 of 80 draws 200, half
  // 100; 5 of 80 draws 4, half 2. Left and top keep the picture half sizes 50 and 40.
  const std::vector<Case> cases = {
      {"", {50, 40, 974, 728}},
      {"RestrictArea=0", {-50, -40, 1074, 808}},
      // Right and bottom use the drawn half size, rounded half to even.
      {"WidthSize=33\nHeightSize=250", {50, 40, 1024 - 16, 768 - 100}},
      {"WidthSize=35\nHeightSize=5", {50, 40, 1024 - 18, 768 - 2}},
      {"RestrictArea=0\nWidthSize=200\nMotionAreaType=1\nMoveAreaRectleft=100\n"
       "MoveAreaRecttop=200\nMoveAreaRectright=600\nMoveAreaRectbottom=500",
       {50, 160, 700, 540}},
      {"MotionAreaType=3\nMoveAreaRectright=10\nMoveAreaRectbottom=10", {50, 40, -40, -30}},
  };
  // With MotionAreaType=1 the sides come from the MoveAreaRect keys, here outset: 100 - 50, 200 -
  // 40, 600 + 100 (half the 200 drawn width), 500 + 40. Type 3 also reads the rectangle, and an
  // inverted result is kept as it is, with right -40 below left 50 neither swapped nor clamped.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    auto o = Prepared(c.keys);
    EXPECT_EQ(o->MoveArea(), c.area);
  }
}

// Type 0 keeps the key value, 1 takes the area's left or top, 2 its right or bottom, and 3 its
// middle: 50 + Half(974 - 50) = 512 and 40 + Half(728 - 40) = 384.
TEST_F(MotionTest, FixedStartPositionTypes) {
  struct Case {
    int leftType, topType;
    int32_t x, y;
  };
  // Area (50, 40, 974, 728); keys PosLeft 321, PosTop 123.
  const std::vector<Case> cases = {
      {0, 0, 321, 123},
      {1, 1, 50, 40},
      {2, 2, 974, 728},
      {3, 3, 50 + 462, 40 + 344},
      {7, 6, 321, 123},  // unknown types keep the key values
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.leftType << "/" << c.topType);
    auto o = Prepared("PosLeft=321\nPosTop=123\nPosLeftType=" + std::to_string(c.leftType) +
                      "\nPosTopType=" + std::to_string(c.topType));
    // The resolved start is written back into PosLeft and PosTop and also seeds the centre and
    // both generators; BounceX and WanderY sample the generator copies.
    EXPECT_EQ(o->CommonKeys().PosLeft, c.x);
    EXPECT_EQ(o->CommonKeys().PosTop, c.y);
    EXPECT_EQ(o->PosX(), c.x);
    EXPECT_EQ(o->PosY(), c.y);
    EXPECT_EQ(o->MotionState().BounceX, c.x);
    EXPECT_EQ(o->MotionState().WanderY, c.y);
  }
}

TEST_F(MotionTest, MiddleOfAnInvertedAreaHalvesTowardZero) {
  // Area left 50, right -1 - 50 = -51: 50 + Half(-101) = 50 - 50 = 0.
  auto o = Prepared("PosLeftType=3\nMotionAreaType=1\nMoveAreaRectright=-1");
  EXPECT_EQ(o->MoveArea().Right, -51);
  // Half rounds toward zero, so Half(-101) is -50; flooring -50.5 would give -51 and start at -1.
  EXPECT_EQ(o->CommonKeys().PosLeft, 0);
}

// Random inside (4) and random outside (5) replayed over many seeds: outside
// takes a draw r in the near half to lo - r and one in the far half to the
// mirror 2 x hi - r.
TEST_F(MotionTest, RandomStartPositionsInsideAndMirroredOutside) {
  const int32_t L = 100, R = 900, T = 0, B = 800;
  // Computes the expected outside start. With lo 100 and hi 900 the split is 100 + 400 = 500, so a
  // draw of 300 starts at 100 - 300 = -200 and one of 600 at 1800 - 600 = 1200.
  auto outside = [](int32_t r, int32_t lo, int32_t hi) {
    return r < lo + Half(hi - lo) ? lo - r : 2 * hi - r;
  };
  // Counts how often the y draw lands below 400 and from 400 up, the split point of the 0 to 800
  // range, so both branches of the outside rule are shown to be reached.
  int nearHalf = 0, farHalf = 0;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    // Swap 0 puts x inside and y outside, and swap 1 the reverse, so each axis meets both types
    // under the same seed.
    for (int swap = 0; swap < 2; ++swap) {
      auto o = Make("MotionAreaType=1\nMoveAreaRectleft=100\nMoveAreaRectright=900\n"
                    "MoveAreaRecttop=0\nMoveAreaRectbottom=800\nPosLeftType=" +
                    std::to_string(swap ? 5 : 4) + "\nPosTopType=" + std::to_string(swap ? 4 : 5));
      o->SetPictureSize(0, 0);  // the area is the rectangle itself
      // The expected draws come from the same seed once SkipPrepareDraws has run. x is drawn in
      // its own statement so it is certainly taken first, the order Prepare is expected to use.
      const auto [rx, ry] = Replay(seed, [&] {
        SkipPrepareDraws();
        const int32_t x = RandomRange(L, R);
        return std::pair{x, RandomRange(T, B)};
      });
      o->Prepare();
      if (swap) {
        EXPECT_EQ(o->CommonKeys().PosLeft, outside(rx, L, R));
        EXPECT_EQ(o->CommonKeys().PosTop, ry);
        // Near-half draws in [100, 500) start in (-400, 0], and far-half draws in [500, 900) start
        // in (900, 1300], so an outside start never falls inside the area.
        EXPECT_TRUE(o->CommonKeys().PosLeft <= 0 || o->CommonKeys().PosLeft > R);
      } else {
        EXPECT_EQ(o->CommonKeys().PosLeft, rx);
        // RandomRange includes its lower bound and excludes its upper one, as these two checks
        // require.
        EXPECT_GE(rx, L);
        EXPECT_LT(rx, R);
        EXPECT_EQ(o->CommonKeys().PosTop, outside(ry, T, B));
        // With the area from 0 to 800: a draw of 100 starts at -100, one of 700 at 900.
        EXPECT_TRUE(o->CommonKeys().PosTop <= 0 || o->CommonKeys().PosTop > B);
        (ry < 400 ? nearHalf : farHalf)++;
      }
    }
  }
  // Over 300 seeds each half is expected well over 50 times, so neither branch goes unchecked.
  EXPECT_GT(nearHalf, 50);
  EXPECT_GT(farHalf, 50);
}

TEST_F(MotionTest, ResetPositionSetsDirectionScaleSpeedAndStart) {
  struct Case {
    int dir;
    int fixedX, fixedY;  // 0 = the random sign stands
  };
  // Directions 1 to 4 fix one axis (left, right, up, down) and 5 to 8 fix both; 0 and the unknown
  // 9 leave both signs to chance.
  const std::vector<Case> cases = {{0, 0, 0},  {1, -1, 0}, {2, 1, 0},  {3, 0, -1}, {4, 0, 1},
                                   {5, -1, -1}, {6, 1, -1}, {7, -1, 1}, {8, 1, 1},  {9, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    auto o = Make("Speed=55\nMotionSpeed=3\nInitialDir=" + std::to_string(c.dir));
    test::SetCommonKey(*o, &ObjectKeys::PosLeft, 301);
    test::SetCommonKey(*o, &ObjectKeys::PosTop, 41);
    test::SetMotion(*o, &ObjectMotionState::WentOffScreen, true);
    // Both signs are drawn for every direction. Even where x is fixed, y still equals the second
    // draw, so a fixed axis does not change which draw the other axis gets.
    const auto [sx, sy] = Replay(kSeed + c.dir, [] {
      const int32_t x = Sign();
      return std::pair{x, Sign()};
    });
    // The reset copies the direction into the wander and wrap directions and clears WentOffScreen,
    // which was set true above so that the clearing can be seen. It then recomputes speed, scale,
    // centre, generators and cached edges.
    o->ResetPosition();
    EXPECT_EQ(o->MotionState().DirX, c.fixedX ? c.fixedX : sx);
    EXPECT_EQ(o->MotionState().DirY, c.fixedY ? c.fixedY : sy);
    EXPECT_EQ(o->MotionState().WanderDirX, o->MotionState().DirX);
    EXPECT_EQ(o->MotionState().WrapDirX, o->MotionState().DirX);
    EXPECT_EQ(o->MotionState().WanderDirY, o->MotionState().DirY);
    EXPECT_EQ(o->MotionState().WrapDirY, o->MotionState().DirY);
    EXPECT_FALSE(o->MotionState().WentOffScreen);
    EXPECT_EQ(o->CommonKeys().Speed, 30);  // MotionSpeed x 10; "Speed" has no effect
    // The scale is the screen size over the background size on each axis; the next test shows 1000
    // / 800 = 1.25.
    EXPECT_EQ(o->ScaleX(), 2.0);
    EXPECT_EQ(o->ScaleY(), 2.0);
    // The centre comes straight from PosLeft and PosTop as set; the reset does not resolve any
    // start type.
    EXPECT_EQ(o->PosX(), 301);
    EXPECT_EQ(o->PosY(), 41);
    EXPECT_EQ(o->MotionState().BounceX, 301);
    EXPECT_EQ(o->MotionState().WanderX, 301);
    EXPECT_EQ(o->MotionState().BounceY, 41);
    EXPECT_EQ(o->MotionState().WanderY, 41);
    // (301 - 50) x 2 and (41 - 40) x 2, the drawn edges.
    EXPECT_EQ(o->CachedLeft(), 502);
    EXPECT_EQ(o->CachedTop(), 2);
  }
}

TEST_F(MotionTest, ScaleOfABackgroundWithoutSizeIsOne) {
  auto o = Make("");
  o->SetScreenRect({0, 0, 1000, 600});
  // A background height of 0 would mean dividing by zero, so that axis keeps scale 1 while the
  // width still scales.
  o->SetBackSize(800, 0);
  o->ResetPosition();
  EXPECT_EQ(o->ScaleX(), 1.25);
  EXPECT_EQ(o->ScaleY(), 1.0);
  EXPECT_EQ(o->ScreenTop(), 100 - 40);
}

TEST_F(MotionTest, ScreenEdgesScaleTheCentreOrThePosition) {
  struct Case {
    bool scaled;
    double pos, scale;
    int32_t size;
    int32_t left;
  };
  // Scaled objects take the half size off the centre before scaling; unscaled ones scale the
  // centre and take the half size off afterwards. Results round half to even, so both 20.5 and
  // -20.5 land on the even neighbour.
  const std::vector<Case> cases = {
      {true, 100, 2.0, 100, 100},   // (100 - 50) x 2
      {false, 100, 2.0, 100, 150},  // 100 x 2 - 50
      {true, 10.25, 2.0, 0, 20},    // 20.5: halves go to even
      {true, 11.25, 2.0, 0, 22},    // 22.5
      {true, 10.75, 2.0, 1, 20},    // the half size is exact: (10.75 - 0.5) x 2
      {true, -10.25, 2.0, 0, -20},
      {false, 10.0, 1.0, 1, 10},    // 9.5 -> 10
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pos << " scaled " << c.scaled);
    auto o = Make("");
    test::SetCommonKey(*o, &ObjectKeys::Scaled, c.scaled);
    o->SetScale(c.scale, c.scale);
    o->SetPictureSize(c.size, c.size);
    // Setting the position alone updates both the screen edges and the cached ones, with no
    // separate refresh call.
    o->SetPosX(c.pos);
    o->SetPosY(c.pos);
    EXPECT_EQ(o->ScreenLeft(), c.left);
    EXPECT_EQ(o->ScreenTop(), c.left);
    EXPECT_EQ(o->CachedLeft(), c.left);
    EXPECT_EQ(o->CachedTop(), c.left);
  }
}

// Bouncer and wanderer both advance by draw x Speed / 1000 x direction / 100.
TEST_F(MotionTest, GeneratorsStepByTheirDraws) {
  // MotionSpeed 37 becomes Speed 370, a factor of 0.37 per thousand; InitialDir 6 moves right and
  // up.
  auto o = Prepared("MotionSpeed=37\nPosLeft=500\nPosTop=400\nInitialDir=6");
  const double perMille = 370 / 1000.0;
  for (uint64_t step = 0; step < 40; ++step) {
    test::SetMotion(*o, &ObjectMotionState::WanderStepLimit, 1000000);  // no re-pick in this test
    const double bx = o->MotionState().BounceX, by = o->MotionState().BounceY, wx = o->MotionState().WanderX, wy = o->MotionState().WanderY;
    const int32_t rangeX = o->MotionState().WanderRangeX, rangeY = o->MotionState().WanderRangeY;
    // Each step draws four values: one per bouncer axis from 1000, then one per wanderer axis from
    // its current range. A draw of 500 with direction 1 moves the bouncer by 500 x 0.37 / 100 =
    // 1.85.
    const auto d = Replay(100 + step, [&] {
      return std::vector<int32_t>{Random(1000), Random(1000), Random(rangeX), Random(rangeY)};
    });
    // Direction and counters are read before the step, because the bouncer's move is checked
    // against the direction it held when the step began.
    const int32_t dirX = o->MotionState().DirX, dirY = o->MotionState().DirY, steps = o->MotionState().WanderSteps, count = o->MotionState().StepCount;
    o->StepMotion();
    EXPECT_DOUBLE_EQ(o->MotionState().BounceX, bx + d[0] * (perMille * dirX) / 100);
    EXPECT_DOUBLE_EQ(o->MotionState().BounceY, by + d[1] * (perMille * dirY) / 100);
    EXPECT_DOUBLE_EQ(o->MotionState().WanderX, wx + d[2] * (perMille * o->MotionState().WanderDirX) / 100);
    EXPECT_DOUBLE_EQ(o->MotionState().WanderY, wy + d[3] * (perMille * o->MotionState().WanderDirY) / 100);
    // Both counters rise by one each step. A re-pick would zero WanderSteps, and the large limit
    // prevents that.
    EXPECT_EQ(o->MotionState().WanderSteps, steps + 1);
    EXPECT_EQ(o->MotionState().StepCount, count + 1);
  }
  // A step moves at most 999 x 0.37 / 100, about 3.7, or 148 over forty steps, so no side is
  // reached and no turn happens.
  EXPECT_GT(o->MotionState().BounceX, 500);  // moving right and up
  EXPECT_LT(o->MotionState().BounceY, 400);
}

// With MotionSpeed 0 the generators stand still, so each case is one rule.
TEST_F(MotionTest, BouncerTurnsAtTheAreaSidesWithoutClamping) {
  struct Case {
    double x, y;
    int dirX, dirY;
    int wantX, wantY;
  };
  // Area (50, 40, 974, 728).
  const std::vector<Case> cases = {
      {50, 400, -1, 1, 1, 1},        {50.001, 400, -1, 1, -1, 1}, {974, 400, 1, 1, -1, 1},
      {973.999, 400, 1, 1, 1, 1},    {500, 40, 1, -1, 1, 1},      {500, 728, 1, 1, 1, -1},
      {10, 800, -1, 1, 1, -1},       {2000, -5, 1, -1, -1, 1},
  };
  // A side turns the direction only when the bouncer sits on or beyond it and moves outwards: 50
  // with -1 turns, 50.001 does not. The position is never pulled back, so 10 and 2000 stay put
  // while both axes turn.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    // MotionSpeed 0 makes every draw move by zero, so only the turning rule shows.
    auto o = Prepared("MotionSpeed=0");
    test::SetMotion(*o, &ObjectMotionState::BounceX, c.x);
    test::SetMotion(*o, &ObjectMotionState::BounceY, c.y);
    test::SetMotion(*o, &ObjectMotionState::DirX, c.dirX);
    test::SetMotion(*o, &ObjectMotionState::DirY, c.dirY);
    o->StepMotion();
    EXPECT_EQ(o->MotionState().DirX, c.wantX);
    EXPECT_EQ(o->MotionState().DirY, c.wantY);
    EXPECT_EQ(o->MotionState().BounceX, c.x);
    EXPECT_EQ(o->MotionState().BounceY, c.y);
  }
}

// A 100-wide picture on a 1024-wide background: x turns at 50 and at 974.
TEST_F(MotionTest, HorizontalBounceRunsBetweenTheSides) {
  // Motion 3 bounces in x only. MotionSpeed 100 gives Speed 1000, so a step moves at most 999 x
  // 1000 / 1000 / 100 = 9.99, which limits the overshoot past a side to under the 10 checked
  // below.
  auto o = Prepared("Motion=3\nMotionSpeed=100\nPosLeft=500\nPosTop=300");
  int turnsLeft = 0, turnsRight = 0;
  for (int i = 0; i < 4000; ++i) {
    const int32_t dir = o->MotionState().DirX;
    TickAfter(*o, 5);
    // A turn shows up as a change of direction, and that happens only once the bouncer reaches or
    // passes the side.
    if (dir == -1 && o->MotionState().DirX == 1) {
      EXPECT_LE(o->MotionState().BounceX, 50);
      ++turnsLeft;
    }
    if (dir == 1 && o->MotionState().DirX == -1) {
      EXPECT_GE(o->MotionState().BounceX, 974);
      ++turnsRight;
    }
    EXPECT_EQ(o->PosX(), o->MotionState().BounceX);
    // Motion 3 leaves y at its start of 300.
    EXPECT_EQ(o->PosY(), 300);
    EXPECT_GT(o->PosX(), 50 - 10);
    EXPECT_LT(o->PosX(), 974 + 10);
  }
  EXPECT_GE(turnsLeft, 2);
  EXPECT_GE(turnsRight, 2);
}

TEST_F(MotionTest, OffScreenNeedsAChosenEdgePassedOutwards) {
  struct Case {
    const char* keys;
    double bx, by;
    int dirX, dirY;
    bool off;
  };
  // RestrictArea 0: area (-50, -40, 1074, 808); 1: (50, 40, 974, 728).
  const std::vector<Case> cases = {
      {"Motion=3\nRestrictArea=0\nOffScreenOpt=L", -50, 400, -1, 1, true},
      {"Motion=3\nRestrictArea=0\nOffScreenOpt=TBR", -50, 400, -1, 1, false},
      {"Motion=3\nRestrictArea=0\nOffScreenOpt=L", -50, 400, 1, 1, false},
      {"Motion=3\nRestrictArea=0\nOffScreenOpt=L", -49, 400, -1, 1, false},  // inside the area
      {"Motion=3\nOffScreenOpt=L", 50, 400, -1, 1, false},  // at the area's side but on the background
      {"Motion=5\nRestrictArea=0\nOffScreenOpt=R", 1074, 400, 1, 1, true},
      {"Motion=2\nRestrictArea=0\nOffScreenOpt=R", 1074, 400, 1, 1, true},
      {"Motion=2\nRestrictArea=0\nOffScreenOpt=B", 500, 808, 1, 1, true},
      {"Motion=4\nRestrictArea=0\nOffScreenOpt=L", -50, 400, -1, 1, false},  // x not watched
      {"Motion=4\nRestrictArea=0\nOffScreenOpt=T", 500, -40, 1, -1, true},
      {"Motion=6\nRestrictArea=0\nOffScreenOpt=T", 500, -40, 1, -1, true},
      {"Motion=3\nRestrictArea=0\nOffScreenOpt=T", 500, -40, 1, -1, false},  // y not watched
      {"Motion=0\nRestrictArea=0", -50, -40, -1, -1, false},
      {"Motion=7\nRestrictArea=0", -50, -40, -1, -1, false},
  };
  // Going off-screen needs four things at once: the edge letter in OffScreenOpt, the centre on or
  // past that area side, a direction pointing outwards, and a motion kind that watches the axis (3
  // and 5 watch x, 4 and 6 watch y, 2 both, 0 and 7 neither). With RestrictArea 1 the picture at
  // side 50 is still on the background, so it does not count.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // MotionSpeed 0 holds the bouncer at the position set below.
    auto o = Prepared(std::string(c.keys) + "\nMotionSpeed=0");
    test::SetMotion(*o, &ObjectMotionState::BounceX, c.bx);
    test::SetMotion(*o, &ObjectMotionState::BounceY, c.by);
    test::SetMotion(*o, &ObjectMotionState::DirX, c.dirX);
    test::SetMotion(*o, &ObjectMotionState::DirY, c.dirY);
    o->StepMotion();
    EXPECT_EQ(o->MotionState().WentOffScreen, c.off);
  }
}

TEST_F(MotionTest, WandererOffScreenIsSeenAtItsRepick) {
  struct Case {
    double wx, wy;
    int dirX, dirY;
    const char* edges;
    bool off;
  };
  const std::vector<Case> cases = {
      {-50, 400, -1, 0, "L", true},   {-50, 400, -1, 0, "TBR", false}, {-50, 400, 1, 0, "L", false},
      {1074, 400, 1, 0, "R", true},   {500, -40, 1, -1, "T", true},    {500, 808, 1, 1, "B", true},
      {500, 400, 1, 1, "TBLR", false},
  };
  // For the wanderer (Motion 1) the check runs only when it re-picks, which setting WanderSteps
  // one below the limit forces here. The same edge, side and outward rules apply, and an inside
  // position stays on screen even with every edge chosen.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wx << "," << c.wy << " " << c.edges);
    auto o = Prepared(std::string("Motion=1\nRestrictArea=0\nMotionSpeed=0\nOffScreenOpt=") + c.edges);
    test::SetMotion(*o, &ObjectMotionState::WanderX, c.wx);
    test::SetMotion(*o, &ObjectMotionState::WanderY, c.wy);
    test::SetMotion(*o, &ObjectMotionState::WanderDirX, c.dirX);
    test::SetMotion(*o, &ObjectMotionState::WanderDirY, c.dirY);
    test::SetMotion(*o, &ObjectMotionState::WanderSteps, o->MotionState().WanderStepLimit - 1);  // re-pick on this step
    o->StepMotion();
    EXPECT_EQ(o->MotionState().WentOffScreen, c.off);
    // The re-pick zeroes the step counter.
    EXPECT_EQ(o->MotionState().WanderSteps, 0);
  }
}

TEST_F(MotionTest, WandererRepicksDirectionsLimitAndRanges) {
  struct Case {
    double wx, wy;
    bool forced;  // outside the area: re-picks before its limit
  };
  // Area (50, 40, 974, 728).
  const std::vector<Case> cases = {{500, 400, false}, {50, 400, true},  {974, 400, true},
                                   {500, 40, true},   {500, 728, true}, {10, 900, true}};
  // Forced cases start at WanderSteps 0 yet re-pick because the wanderer is on or past a side; the
  // middle case re-picks by reaching its limit instead. The seeds vary the drawn directions, limit
  // and ranges.
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << seed << ": " << c.wx << "," << c.wy);
      auto o = Prepared("MotionSpeed=0");
      test::SetMotion(*o, &ObjectMotionState::WanderX, c.wx);
      test::SetMotion(*o, &ObjectMotionState::WanderY, c.wy);
      test::SetMotion(*o, &ObjectMotionState::WanderDirX, -1);
      test::SetMotion(*o, &ObjectMotionState::WanderSteps, c.forced ? 0 : o->MotionState().WanderStepLimit - 1);
      struct Picks {
        int dirX, dirY, limit, rangeX, rangeY;
      };
      const int32_t rangeX = o->MotionState().WanderRangeX, rangeY = o->MotionState().WanderRangeY;
      const Picks p = Replay(seed, [&] {
        // The step's own four draws come first, and the re-pick draws follow them.
        for (int32_t bound : {1000, 1000, rangeX, rangeY}) Random(bound);
        Picks r{};
        // x keeps -1 unless a one-in-ten draw hits, and only then is a sign drawn, so every later
        // draw moves back by one in that case.
        r.dirX = Random(10) == 0 ? Sign() : -1;
        r.dirY = Random(3) - 1;
        // The new limit lies in 50 to 349, the x range in 200 to 999 and the y range in 0 to 999.
        r.limit = Random(300) + 50;
        r.rangeX = Random(800) + 200;
        r.rangeY = Random(1000);
        return r;
      });
      o->StepMotion();
      int wantX = p.dirX, wantY = p.dirY;
      // A side overrides the drawn direction to point back inwards, so (10, 900), past both left
      // and bottom, gets (+1, -1).
      if (c.wx <= 50) wantX = 1;
      if (c.wx >= 974) wantX = -1;
      if (c.wy <= 40) wantY = 1;
      if (c.wy >= 728) wantY = -1;
      EXPECT_EQ(o->MotionState().WanderDirX, wantX);
      EXPECT_EQ(o->MotionState().WanderDirY, wantY);
      EXPECT_EQ(o->MotionState().WanderStepLimit, p.limit);
      EXPECT_EQ(o->MotionState().WanderRangeX, p.rangeX);
      EXPECT_EQ(o->MotionState().WanderRangeY, p.rangeY);
      EXPECT_EQ(o->MotionState().WanderSteps, 0);
    }
  }
}

// Which generator the centre follows, per motion kind, after one step.
TEST_F(MotionTest, MotionKindPicksTheGenerator) {
  enum Follow { kStay, kWander, kBounce, kBounceX, kBounceY };
  const std::vector<std::pair<int, Follow>> cases = {
      {0, kStay}, {1, kWander}, {2, kBounce}, {3, kBounceX}, {4, kBounceY}, {8, kStay}, {12, kStay}};
  // Kinds 0, 8 and 12 keep the start centre, 1 follows the wanderer and 2 the bouncer on both
  // axes. Kinds 3 and 4 follow the bouncer on one axis and hold the other at its start.
  for (const auto& [motion, follow] : cases) {
    SCOPED_TRACE(motion);
    auto o = Prepared("MotionSpeed=500\nPosLeft=500\nPosTop=400\nMotion=" + std::to_string(motion));
    TickAfter(*o, 5);
    TickAfter(*o, 5);
    const double x = follow == kWander ? o->MotionState().WanderX
                     : (follow == kBounce || follow == kBounceX) ? o->MotionState().BounceX
                                                                 : 500.0;
    const double y = follow == kWander ? o->MotionState().WanderY
                     : (follow == kBounce || follow == kBounceY) ? o->MotionState().BounceY
                                                                 : 400.0;
    EXPECT_EQ(o->PosX(), x);
    EXPECT_EQ(o->PosY(), y);
    EXPECT_EQ(o->MotionState().StepCount, 2);  // the generators run whatever the motion
    // Because BounceX leaves 500 even under kinds that stay, the kind picks which generator is
    // followed, not whether the generators step.
    EXPECT_NE(o->MotionState().BounceX, 500.0);
  }
}

// One-way travel: the centre only ever moves in the start direction and
// jumps from the far side back to the near side.
TEST_F(MotionTest, WrapTravelsOneWayAndReentersOpposite) {
  struct Case {
    const char* keys;
    bool vertical;
    int dir;  // +1 right / down, -1 left / up
  };
  // Motion 5 wraps in x and 6 in y; InitialDir 1 to 4 give left, right, up and down, as in the
  // reset cases.
  const std::vector<Case> cases = {{"Motion=5\nInitialDir=2", false, 1},
                                   {"Motion=5\nInitialDir=1", false, -1},
                                   {"Motion=6\nInitialDir=3", true, -1},
                                   {"Motion=6\nInitialDir=4", true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    auto o = Prepared(std::string(c.keys) + "\nMotionSpeed=1000\nPosLeft=500\nPosTop=400");
    const double lo = c.vertical ? 40 : 50, hi = c.vertical ? 728 : 974;
    const double maxStep = 99.9 + 1e-9;  // 999 x 10 / 100
    // Moving right or down, the centre leaves at the high side and comes back in at the low side;
    // moving left or up, the reverse.
    const double nearSide = c.dir > 0 ? lo : hi, farSide = c.dir > 0 ? hi : lo;
    int jumps = 0;
    double prev = c.vertical ? o->PosY() : o->PosX();
    for (int i = 0; i < 2000; ++i) {
      TickAfter(*o, 5);
      const double now = c.vertical ? o->PosY() : o->PosX();
      // A move in the start direction, or no move, stays within one step. A backwards move must be
      // a jump from within one step of the far side to the near side, or at most one step beyond
      // it.
      if ((now - prev) * c.dir >= 0) {
        EXPECT_LE((now - prev) * c.dir, maxStep);
      } else {
        ++jumps;
        EXPECT_LE(std::abs(prev - farSide), maxStep);
        EXPECT_LE((now - nearSide) * c.dir, 0);
        EXPECT_GE((now - nearSide) * c.dir, -maxStep);
      }
      prev = now;
      // The wrap direction never changes, unlike the bouncer's.
      EXPECT_EQ(c.vertical ? o->MotionState().WrapDirY : o->MotionState().WrapDirX, c.dir);
    }
    // At up to 99.9 a step, 2000 steps cross the 924-wide area many times, so three jumps is a low
    // floor.
    EXPECT_GE(jumps, 3);
  }
}

TEST_F(MotionTest, CircleRunsClockwiseFromTheBottom) {
  // Area (50, 40, 974, 728): centre (512, 384), radii 462 - 50 and 344 - 40.
  struct Case {
    int32_t step;
    double x, y;
  };
  const std::vector<Case> cases = {
      {0, 512, 384 + 304}, {90, 512 - 412, 384}, {180, 512, 384 - 304}, {270, 512 + 412, 384}};
  // The angle is StepCount x MotionSpeed / 100 degrees, measured from the bottom: 90 is the left,
  // 180 the top and 270 the right. With y growing downwards that runs clockwise.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    auto o = Prepared("Motion=7\nMotionSpeed=100");  // one degree a step
    test::SetMotion(*o, &ObjectMotionState::StepCount, c.step - 1);                       // the step counts first
    TickAfter(*o, 5);
    EXPECT_NEAR(o->PosX(), c.x, 1e-9);
    EXPECT_NEAR(o->PosY(), c.y, 1e-9);
  }
  // At another speed the angle scales: 45 steps of 2 degrees.
  auto o = Prepared("Motion=7\nMotionSpeed=200");
  // 44 + 1 = 45 steps of 2 degrees make 90, the left point, at x = 512 - 412.
  test::SetMotion(*o, &ObjectMotionState::StepCount, 44);
  TickAfter(*o, 5);
  EXPECT_NEAR(o->PosX(), 512 - 412, 1e-9);
}

TEST_F(MotionTest, JitterShakesAroundTheCurrentPosition) {
  auto o = Prepared("Motion=9\nMotionSpeed=250\nPosLeft=500\nPosTop=400");
  for (uint64_t step = 0; step < 30; ++step) {
    // The huge limit, and putting the wanderer back at (500, 400) each step, keep it away from the
    // sides, so no re-pick adds draws before the jitter ones.
    test::SetMotion(*o, &ObjectMotionState::WanderStepLimit, 1000000);
    test::SetMotion(*o, &ObjectMotionState::WanderX, 500);
    test::SetMotion(*o, &ObjectMotionState::WanderY, 400);
    const int32_t rangeX = o->MotionState().WanderRangeX, rangeY = o->MotionState().WanderRangeY;
    // After the four generator draws come two Random(9) draws. Each shifts its axis by (d - 4) x
    // Speed / 1000, so at Speed 2500 a draw of 8 adds 10 and a draw of 0 takes 10 off.
    const auto d = Replay(200 + step, [&] {
      return std::vector<int32_t>{Random(1000), Random(1000), Random(rangeX), Random(rangeY), Random(9),
                                  Random(9)};
    });
    const double x = o->PosX(), y = o->PosY();
    clock.Advance(5);
    o->Tick();
    // The shift is added to the previous centre, not to a generator, so offsets build up from step
    // to step.
    EXPECT_DOUBLE_EQ(o->PosX(), x + (d[4] - 4) * 2500 / 1000.0);
    EXPECT_DOUBLE_EQ(o->PosY(), y + (d[5] - 4) * 2500 / 1000.0);
  }
}

TEST_F(MotionTest, FacingFollowsTheDrawnLeftEdge) {
  enum Move { kLeft, kRight, kStill };
  struct Case {
    int facing;
    bool dirFlip;
    Move move;
    bool before, after;
  };
  // Facing 1 flips when moving left and unflips when moving right; facing 0 does the reverse, and
  // facing 2 never changes the flag. With DirFlip 0 the flag ends false under facings 0 and 1, and
  // a step with no horizontal move leaves it as it was.
  const std::vector<Case> cases = {
      {1, true, kLeft, false, true},   {1, true, kRight, true, false},  {1, true, kStill, true, true},
      {1, true, kStill, false, false}, {1, false, kLeft, true, false},  {0, true, kRight, false, true},
      {0, true, kLeft, true, false},   {0, true, kStill, true, true},   {0, false, kRight, false, false},
      {2, true, kLeft, true, true},    {2, true, kRight, false, false}, {2, false, kLeft, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "facing " << c.facing << " flip " << c.dirFlip << " move " << c.move);
    // The still case uses a vertical bounce (Motion 4, downwards), so the left edge does not move.
    const std::string motion = c.move == kStill ? "Motion=4\nInitialDir=4" : c.move == kLeft
                                                                               ? "Motion=3\nInitialDir=1"
                                                                               : "Motion=3\nInitialDir=2";
    auto o = Prepared(motion + "\nMotionSpeed=1000\nPosLeft=500\nPosTop=400\nObjFacing=" +
                      std::to_string(c.facing) + "\nDirFlip=" + (c.dirFlip ? "1" : "0"));
    o->SetFlipped(c.before);
    // The facing follows the change in the drawn left edge, so the edge before the ticks serves as
    // the reference.
    const int32_t left = o->ScreenLeft();
    // A step may draw a move of 0; the facing is taken at the first real move.
    for (int i = 0; i < 10 && (i == 0 || (c.move != kStill && o->ScreenLeft() == left)); ++i) TickAfter(*o, 5);
    const int32_t moved = o->ScreenLeft() - left;
    // The assert confirms the case really moved the intended way before the flag is judged.
    ASSERT_EQ(moved < 0 ? kLeft : moved > 0 ? kRight : kStill, c.move);
    EXPECT_EQ(o->Flipped(), c.after);
  }
}

}  // namespace
}  // namespace lumevra
