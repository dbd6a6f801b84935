// Reading descriptions: decoding and splitting a full-size file against a plain copy-and-split of
// the same bytes, and the two passes over a large description with a few hundred elements.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

#include "core/description/DescriptionReader.h"
#include "core/description/MenuPasses.h"
#include "core/platform/Paths.h"

namespace {

using namespace discmenu;

std::string DescriptionText(std::size_t targetBytes) {
  std::string text = "title=bench\r\nvertex\r\nxy0=0,0;xy1=100,0;xy2=100,100;xy3=0,0\r\n";
  int n = 0;
  while (text.size() < targetBytes) {
    const int screen = 1 + (n % 8);
    const std::string s = std::to_string(screen);
    switch (n % 4) {
      case 0:
        text += s + "_screen=pics\\bg" + s + ".bmp\r\n";
        break;
      case 1:
        text += s +
                " button\r\nvx=10;vy=20;fn1=pics\\b1.bmp;fn2=pics\\b2.bmp;fn3=pics\\b3.bmp\r\n"
                "go=" +
                s + "\r\nhint=Кнопка номер " + std::to_string(n) + ";wav=sounds\\c.wav\r\n";
        break;
      case 2:
        text += s +
                " switchone\r\nvx=10;vy=20;fn1=a.bmp;fn2=b.bmp;fn3=c.bmp;fn4=d.bmp\r\n"
                "state=on;store=on;goup=caseoff;godown=caseon;hint=x;wav=no\r\n";
        break;
      case 3:
        text += s +
                "_text\r\nvx=1;vy=2;font=arial;size=10;style=bold;color=1,2,3\r\n"
                "value=Текст;pic=0;idenf=t" +
                std::to_string(n) + "\r\n";
        break;
    }
    ++n;
  }
  text.resize(targetBytes);
  return text;
}

// The least any reader of the same file has to do: copy its bytes and split the text it holds at
// CR LF (as if the text were stored plainly).
void BM_PlainCopyAndSplit(benchmark::State& state) {
  const std::string text = DescriptionText(kDescriptionBufferSize / 2);
  const std::string file = EncodeDescription(text);
  std::string buffer(file.size(), '\0');
  std::string plain(text.size(), '\0');
  for (auto _ : state) {
    std::memcpy(buffer.data(), file.data(), file.size());
    std::memcpy(plain.data(), text.data(), text.size());
    auto lines = SplitDescriptionLines(plain, false);
    benchmark::DoNotOptimize(buffer);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_PlainCopyAndSplit);

void BM_DecodeAndSplit(benchmark::State& state) {
  const std::string file = EncodeDescription(DescriptionText(kDescriptionBufferSize / 2));
  for (auto _ : state) {
    auto lines = SplitDescriptionLines(DecodeDescription(file), true);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_DecodeAndSplit);

void BM_WindowAndElementPasses(benchmark::State& state) {
  const TBasePaths paths = TBasePaths::ForDiscFolder("/disc");
  const auto lines = SplitDescriptionLines(DescriptionText(64 * 1024), true);
  std::size_t elements = 0;
  for (auto _ : state) {
    TWindowSettings window;
    TMenuElements model;
    WindowSettingsPass(lines, paths, window);
    ElementPass(lines, window, paths, model);
    elements = model.Text.size();
    for (const auto& s : model.ButtonsByScreen) elements += s.size();
    for (const auto& s : model.SingleSwitchesByScreen) elements += s.size();
    benchmark::DoNotOptimize(model);
  }
  state.counters["elements"] = static_cast<double>(elements);
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_WindowAndElementPasses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
