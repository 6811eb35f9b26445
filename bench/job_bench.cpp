// Building the print job: composing the copies into the job's image beside a plain memcpy of
// the same number of bytes into fresh memory, the whole job with the memory it takes at its
// peak, and the job's text alone.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "job/job_writer.h"
#include "photo_like.h"

// Every allocation of the process counted, so a benchmark can tell how much memory the job
// building held at its peak beyond what was there before.
namespace {
std::atomic<long long> allocatedBytes{0}, peakBytes{0};

void Count(long long bytes) {
  const long long now = allocatedBytes.fetch_add(bytes) + bytes;
  long long peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
}
}  // namespace

void* operator new(std::size_t size) {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  Count(static_cast<long long>(malloc_usable_size(memory)));
  return memory;
}
void operator delete(void* memory) noexcept {
  if (memory == nullptr) return;
  Count(-static_cast<long long>(malloc_usable_size(memory)));
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }

namespace {

using vm::bench::kPhotoHeight;
using vm::bench::kPhotoWidth;
using vm::job::CopyArrangement;

struct JobCase {
  int width, height;  // one copy, pixels
  CopyArrangement copies;
};

// 24 megapixels as one copy on an A3 sheet; a 2000 x 1500 picture 3 x 3 times with its gaps.
const JobCase kOneCopy{kPhotoWidth, kPhotoHeight, {1, 1, 800, 533, 0, 0, 820, 1170}};
const JobCase kThreeByThree{2000, 1500, {3, 3, 260, 195, 14, 14, 820, 1170}};

vm::colour::PlaneImage Planes(const JobCase& test) {
  vm::colour::PlaneImage planes;
  planes.width = test.width;
  planes.height = test.height;
  planes.bytes = vm::bench::PhotoLikePixels(test.width, test.height, vm::job::kRunsPerRow);
  return planes;
}

std::size_t ComposedBytes(const JobCase& test) {
  const auto image = vm::job::PlanComposedImage(test.width, test.height, test.copies);
  return static_cast<std::size_t>(image->cols) * image->rows * vm::job::kRunsPerRow;
}

void SetBytesCounter(benchmark::State& state, std::size_t bytes) {
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

// The job's image: one allocation of its final size, zero-filled, and the copies' rows.
void ComposeJobData(benchmark::State& state, const JobCase& test) {
  const vm::colour::PlaneImage planes = Planes(test);
  const auto image = vm::job::PlanComposedImage(test.width, test.height, test.copies);
  for (auto _ : state) {
    std::vector<std::uint8_t> data = vm::job::ComposeCopies(
        planes.bytes.data(), test.width, test.height, test.copies, *image, [](int) {});
    benchmark::DoNotOptimize(data.data());
  }
  SetBytesCounter(state, ComposedBytes(test));
}

// The floor: the same number of bytes copied into fresh memory.
void PlainMemcpy(benchmark::State& state, const JobCase& test) {
  const std::size_t bytes = ComposedBytes(test);
  const std::vector<std::uint8_t> source(bytes, 7);
  for (auto _ : state) {
    std::unique_ptr<std::uint8_t[]> target(new std::uint8_t[bytes]);
    std::memcpy(target.get(), source.data(), bytes);
    benchmark::DoNotOptimize(target.get());
  }
  SetBytesCounter(state, bytes);
}

// The whole job from the planes, with the most memory it held beyond the planes themselves.
void WholeJob(benchmark::State& state, const JobCase& test) {
  vm::job::ImageJobSettings settings;
  settings.caption = "Vellumark F - photo.png";
  settings.sheet.paperName = "A3";
  settings.sheet.paperWidth = 842;
  settings.sheet.paperHeight = 1191;
  settings.copies = test.copies;
  const vm::colour::PlaneImage source = Planes(test);
  long long beyondPlanes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    vm::colour::PlaneImage planes = source;
    const long long before = allocatedBytes.load();
    peakBytes.store(before);
    state.ResumeTiming();
    vm::job::JobPieces job;
    vm::job::BuildImageJob(planes, settings, job);
    benchmark::DoNotOptimize(job.data.data());
    state.PauseTiming();
    beyondPlanes = peakBytes.load() - before;
    state.ResumeTiming();
  }
  state.counters["planes MB"] = static_cast<double>(source.bytes.size()) / 1e6;
  state.counters["job data MB"] = static_cast<double>(ComposedBytes(test)) / 1e6;
  state.counters["peak beyond planes MB"] = static_cast<double>(beyondPlanes) / 1e6;
}

// The text of a job, head and tail, which the blank page is nearly all of.
void JobText(benchmark::State& state) {
  vm::job::SheetFeatures sheet;
  sheet.paperName = "A4";
  sheet.paperWidth = 595;
  sheet.paperHeight = 842;
  sheet.copies = 2;
  for (auto _ : state) {
    vm::job::JobPieces job = vm::job::BuildBlankJob({2026, 3, 6, 9, 5, 7}, sheet);
    benchmark::DoNotOptimize(job.head.bytes.data());
  }
}

BENCHMARK_CAPTURE(ComposeJobData, OneCopy24Mpx, kOneCopy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainMemcpy, OneCopy24Mpx, kOneCopy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ComposeJobData, ThreeByThree2000x1500, kThreeByThree)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainMemcpy, ThreeByThree2000x1500, kThreeByThree)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeJob, OneCopy24Mpx, kOneCopy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeJob, ThreeByThree2000x1500, kThreeByThree)->Unit(benchmark::kMillisecond);
BENCHMARK(JobText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
