// The objects' worker threads: pausing, resuming, ending, a failing step,
// and the caller-driven mode the tools use.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "objects/ObjectList.h"
#include "objects/ObjectThread.h"
#include "objects/TextObject.h"

#ifdef __linux__
#include <filesystem>
#endif

namespace lumevra {
namespace {

using namespace std::chrono_literals;

// Waits (bounded) until the condition holds; the bound only guards a hang.
bool Eventually(const std::function<bool()>& condition) {
  // Polls every millisecond for at most 10 s and returns false on timeout, so a failed ASSERT ends
  // the test instead of hanging it.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// The steps count stays put over a stretch of several worker pauses.
void ExpectNoFurtherSteps(const ObjectThread& worker, const std::atomic<int>& counter) {
  // Takes both counts, waits 40 ms and checks that neither moved.
  const uint64_t steps = worker.Steps();
  const int count = counter;
  std::this_thread::sleep_for(40ms);
  EXPECT_EQ(worker.Steps(), steps);
  EXPECT_EQ(counter.load(), count);
}

// Construction alone must neither start a thread nor call the step.
TEST(ObjectThread, ConstructionStartsNoThreadAndTakesNoStep) {
  std::atomic<int> count{0};
  ObjectThread worker([&] { ++count; });
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(worker.WorkerAlive());
  EXPECT_FALSE(worker.Active());
  EXPECT_EQ(count.load(), 0);
}

TEST(ObjectThread, SuspendStopsTheStepsAndResumeGoesOn) {
  std::atomic<int> count{0};
  ObjectThread worker([&] { ++count; });
  // The first Resume creates the thread, so WorkerAlive is already true when it returns.
  worker.Resume();
  EXPECT_TRUE(worker.WorkerAlive());
  ASSERT_TRUE(Eventually([&] { return count >= 3; }));

  // Suspend stops the steps but keeps the thread; Resume then continues on that same worker.
  worker.Suspend();
  EXPECT_FALSE(worker.Active());
  EXPECT_TRUE(worker.WorkerAlive());  // paused, not ended
  ExpectNoFurtherSteps(worker, count);

  const int before = count;
  worker.Resume();
  EXPECT_TRUE(Eventually([&] { return count >= before + 3; }));
}

TEST(ObjectThread, SuspendWaitsForTheStepInProgress) {
  // Once Suspend returns, the caller may change the object (Start prepares
  // it afresh): no step may still be running.
  std::atomic<bool> inside{false};
  std::atomic<bool> entered{false};
  // "entered" stays true after the first step while "inside" falls back at its end, so a Suspend
  // that returned mid-step would leave "inside" true.
  ObjectThread worker([&] {
    inside = true;
    entered = true;
    std::this_thread::sleep_for(30ms);
    inside = false;
  });
  worker.Resume();
  // Suspending only once a step has begun makes the wait-for-the-step case certain to arise.
  ASSERT_TRUE(Eventually([&] { return entered.load(); }));
  worker.Suspend();
  EXPECT_FALSE(inside.load());
}

TEST(ObjectThread, TerminateEndsTheWorkerForGood) {
  std::atomic<int> count{0};
  ObjectThread worker([&] { ++count; });
  worker.Resume();
  ASSERT_TRUE(Eventually([&] { return count >= 1; }));
  // Terminate has ended the thread by the time it returns; a later Resume does not restart it and
  // a second Terminate is harmless.
  worker.Terminate();
  EXPECT_FALSE(worker.WorkerAlive());
  worker.Resume();  // too late: nothing restarts
  EXPECT_FALSE(worker.WorkerAlive());
  ExpectNoFurtherSteps(worker, count);
  worker.Terminate();  // repeatable
}

TEST(ObjectThread, DestroyingARunningWorkerJoinsItBeforeItsDataGoes) {
  // The step writes into memory freed right after the worker: under the
  // sanitizers a step after destruction would be reported.
  auto data = std::make_unique<std::vector<int>>(64, 0);
  // The step holds a raw pointer into data, so destroying the worker must join it before data is
  // freed; the reset order below matters.
  auto worker = std::make_unique<ObjectThread>([v = data.get()] {
    for (int& x : *v) ++x;
  });
  worker->Resume();
  ASSERT_TRUE(Eventually([&] { return worker->Steps() >= 2; }));
  worker.reset();
  data.reset();
}

TEST(ObjectThread, AFailingStepEndsOnlyItsOwnWorker) {
  // workers is declared after counts, so it is destroyed first and joins each worker while the
  // counters still exist.
  std::atomic<int> counts[3] = {0, 0, 0};
  std::vector<std::unique_ptr<ObjectThread>> workers;
  for (int i = 0; i < 3; ++i)
    workers.push_back(std::make_unique<ObjectThread>([&counts, i] {
      // Worker 1 throws on its fourth step, once its count has reached 3; workers 0 and 2 never
      // throw.
      if (i == 1 && counts[i] == 3) throw std::runtime_error("broken step");
      ++counts[i];
    }));
  for (auto& w : workers) w->Resume();

  ASSERT_TRUE(Eventually([&] { return workers[1]->Failed(); }));
  EXPECT_TRUE(Eventually([&] { return !workers[1]->WorkerAlive(); }));
  EXPECT_EQ(counts[1].load(), 3);  // it keeps the state the last good step left
  ExpectNoFurtherSteps(*workers[1], counts[1]);

  const int a = counts[0], c = counts[2];
  // The other two must go on stepping after worker 1 has failed, each by more than two steps.
  EXPECT_TRUE(Eventually([&] { return counts[0] > a + 2 && counts[2] > c + 2; }));
  EXPECT_FALSE(workers[0]->Failed());
}

// Whatever a step throws, the worker stops and the report hears what it
// was: the message of a std::exception, a fixed line for anything else.
TEST(ObjectThread, AFailedStepIsReportedWithWhatWasThrown) {
  // Each case gives a step to throw and the one line the failure report must hear.
  struct Case { const char* name; std::function<void()> step; std::string heard; };
  const Case cases[] = {
      {"a std::exception", [] { throw std::runtime_error("no memory for the frame"); }, "no memory for the frame"},
      {"anything else", [] { throw 42; }, "an exception that is not a std::exception"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> heard;
    ObjectThread worker(c.step);
    // The report is set before Resume so it is in place for the first step.
    worker.SetFailureReport([&](std::string_view what) { heard.emplace_back(what); });
    worker.SetManual(true);
    worker.Resume();
    // StepNow returns true because the step was run even though it threw; afterwards the failed
    // worker takes no more steps.
    EXPECT_TRUE(worker.StepNow()) << c.name;
    EXPECT_FALSE(worker.StepNow()) << c.name;  // no further steps
    EXPECT_TRUE(worker.Failed()) << c.name;
    EXPECT_EQ(heard, std::vector<std::string>{c.heard}) << c.name;
  }
}

// Resume after a failure clears Failed and starts a new worker; "broken" is cleared first so the
// new worker's steps succeed.
TEST(ObjectThread, ResumeAfterAFailedStepStartsAFreshWorker) {
  std::atomic<int> count{0};
  std::atomic<bool> broken{true};
  ObjectThread worker([&] {
    if (broken) throw std::runtime_error("broken step");
    ++count;
  });
  worker.Resume();
  ASSERT_TRUE(Eventually([&] { return worker.Failed(); }));
  broken = false;
  worker.Resume();
  EXPECT_FALSE(worker.Failed());
  EXPECT_TRUE(Eventually([&] { return count >= 3; }));
}

// In manual mode steps run only inside StepNow on the caller's thread, so a plain int counter is
// enough.
TEST(ObjectThread, ManualModeStepsOnlyOnTheCallersThread) {
  std::thread::id stepper;
  int count = 0;
  ObjectThread worker([&] {
    stepper = std::this_thread::get_id();
    ++count;
  });
  worker.SetManual(true);
  // Before Resume, and again after Suspend, StepNow runs nothing and returns false.
  EXPECT_FALSE(worker.StepNow());  // not resumed yet
  worker.Resume();
  EXPECT_FALSE(worker.WorkerAlive());
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(count, 0);

  EXPECT_TRUE(worker.StepNow());
  EXPECT_TRUE(worker.StepNow());
  EXPECT_EQ(count, 2);
  EXPECT_EQ(stepper, std::this_thread::get_id());

  worker.Suspend();
  EXPECT_FALSE(worker.StepNow());
  EXPECT_EQ(count, 2);
}

// Going manual keeps the object active but stops the thread's steps; going back to threaded makes
// StepNow refuse and the thread step again.
TEST(ObjectThread, SwitchingModesKeepsAnActiveObjectActive) {
  std::atomic<int> count{0};
  ObjectThread worker([&] { ++count; });
  worker.Resume();
  ASSERT_TRUE(Eventually([&] { return count >= 1; }));

  worker.SetManual(true);
  EXPECT_TRUE(worker.Active());
  ExpectNoFurtherSteps(worker, count);
  const int before = count;
  EXPECT_TRUE(worker.StepNow());
  EXPECT_EQ(count.load(), before + 1);

  worker.SetManual(false);
  EXPECT_FALSE(worker.StepNow());
  EXPECT_TRUE(Eventually([&] { return count >= before + 3; }));
}

// The one failing step counts once; neither StepNow nor a switch to threaded stepping runs it
// again.
TEST(ObjectThread, AFailingManualStepStopsThatObjectsSteps) {
  int count = 0;
  ObjectThread worker([&] {
    ++count;
    throw std::logic_error("broken step");
  });
  worker.SetManual(true);
  worker.Resume();
  EXPECT_TRUE(worker.StepNow());
  EXPECT_TRUE(worker.Failed());
  EXPECT_FALSE(worker.StepNow());
  EXPECT_EQ(count, 1);
  // Switching to threaded stepping does not revive it.
  worker.SetManual(false);
  EXPECT_TRUE(worker.Failed());
  EXPECT_FALSE(worker.WorkerAlive());
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(count, 1);
}

// The object side: Start and Stop drive the worker and Running.
TEST(ObjectStart, StartRunsTheWorkerAndStopPausesIt) {
  // A text object starts with no worker; Start makes it run on its thread, Stop pauses the steps,
  // and Shutdown ends the thread.
  TextObject text;
  EXPECT_FALSE(text.Running());
  EXPECT_FALSE(text.Worker().WorkerAlive());

  text.Start();
  EXPECT_TRUE(text.Running());
  EXPECT_TRUE(text.Worker().Active());
  EXPECT_TRUE(Eventually([&] { return text.Worker().Steps() >= 3; }));

  text.Stop();
  EXPECT_FALSE(text.Running());
  EXPECT_FALSE(text.Worker().Active());
  const uint64_t steps = text.Worker().Steps();
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(text.Worker().Steps(), steps);

  // A second Stop changes nothing, and a following Start resumes the steps on the same object.
  text.Stop();  // a second Stop does nothing
  EXPECT_FALSE(text.Running());
  text.Start();
  EXPECT_TRUE(text.Running());
  EXPECT_TRUE(Eventually([&] { return text.Worker().Steps() > steps + 2; }));
  text.Shutdown();
  EXPECT_FALSE(text.Running());
  EXPECT_FALSE(text.Worker().WorkerAlive());
}

#ifdef __linux__
// Counts entries of /proc/self/task, one for each thread of the process on Linux.
size_t ProcessThreads() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Loading adds no thread, each Start adds exactly one (20 objects give 20 more), and Clear joins
// them all.
TEST(ObjectStart, ClearingARunningListLeavesNoThreadBehind) {
  std::string text;
  // Motion cycles through 0 to 3 so the started objects do not all move alike.
  for (int i = 0; i < 20; ++i)
    text += "[Obj" + std::to_string(i) + "]\r\nObjType=TXT\r\nMotion=" + std::to_string(i % 4) + "\r\n";
  const size_t before = ProcessThreads();
  ObjectList list;
  list.LoadObjects(text);
  ASSERT_EQ(list.Count(), 20u);
  EXPECT_EQ(ProcessThreads(), before);  // loading starts nothing
  for (size_t i = 0; i < list.Count(); ++i) list.Items(i).Start();
  EXPECT_EQ(ProcessThreads(), before + 20);
  for (size_t i = 0; i < list.Count(); ++i) EXPECT_TRUE(list.Items(i).Running());
  std::this_thread::sleep_for(20ms);
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(ProcessThreads(), before);
}
#endif

// In a manual list Start makes no thread and each StepAll steps every started object once; objects
// never started stay at 0 steps.
TEST(ObjectStart, AManualListStartsNoThreadAndStepsInListOrder) {
  ObjectList list;
  list.SetManualStepping(true);
  list.LoadObjects("[Obj0]\r\nObjType=TXT\r\n[Obj1]\r\nObjType=TXT\r\n[Obj2]\r\nObjType=TXT\r\n");
  list.StepAll();  // nothing started: no steps
  for (size_t i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Items(i).Worker().Steps(), 0u);

  list.Items(0).Start();
  list.Items(2).Start();
  for (size_t i = 0; i < list.Count(); ++i) EXPECT_FALSE(list.Items(i).Worker().WorkerAlive());
  for (int i = 0; i < 4; ++i) list.StepAll();
  EXPECT_EQ(list.Items(0).Worker().Steps(), 4u);
  EXPECT_EQ(list.Items(1).Worker().Steps(), 0u);
  EXPECT_EQ(list.Items(2).Worker().Steps(), 4u);

  // An object added later follows the list's mode.
  auto& added = list.Add(std::make_unique<TextObject>());
  added.Start();
  EXPECT_FALSE(added.Worker().WorkerAlive());
  list.StepAll();
  EXPECT_EQ(added.Worker().Steps(), 1u);
}

}  // namespace
}  // namespace lumevra
