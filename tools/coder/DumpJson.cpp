#include "DumpJson.h"

#include <cstdio>
#include <string>

#include "JsonText.h"
#include "core/description/DescriptionReader.h"
#include "core/description/MenuPasses.h"
#include "core/platform/Paths.h"
#include "core/platform/TextCodec.h"

namespace discmenu::coder {
namespace {

// A small JSON writer: objects and arrays on one line each level, keys in the order written.
class Json {
 public:
  explicit Json(const TBasePaths& paths) : paths_(paths) {}
  std::string out;

  void Open(char bracket) {
    Separate();
    out.push_back(bracket);
    first_ = true;
  }
  void Close(char bracket) {
    out.push_back(bracket);
    first_ = false;
  }
  void Key(const char* key) {
    Separate();
    Quote(key);
    out.push_back(':');
    first_ = true;  // the value follows without a comma
  }
  // A description text: windows-1251, except where a base path was put into it.
  void Text(const std::string& text) {
    Separate();
    Quote(paths_.Decode(text).toStdString());
  }
  void Null() {
    Separate();
    out += "null";
  }
  void Number(long long value) {
    Separate();
    out += std::to_string(value);
  }
  void Bool(bool value) {
    Separate();
    out += value ? "true" : "false";
  }
  template <typename F>
  void Object(const char* key, F&& body) {
    if (key) Key(key);
    Open('{');
    body();
    Close('}');
  }
  template <typename F>
  void Array(const char* key, F&& body) {
    if (key) Key(key);
    Open('[');
    body();
    Close(']');
  }
  void Field(const char* key, const std::string& cp1251) { Key(key), Text(cp1251); }
  void Field(const char* key, int32_t value) { Key(key), Number(value); }
  void Field(const char* key, uint32_t value) { Key(key), Number(value); }
  void Field(const char* key, bool value) { Key(key), Bool(value); }

 private:
  void Separate() {
    if (!first_) out.push_back(',');
    first_ = false;
  }
  void Quote(const std::string& utf8) { out += JsonString(utf8); }
  const TBasePaths& paths_;
  bool first_ = true;
};

// The fields both kinds of switch begin with.
template <typename Switch>
void WriteSwitchLooks(Json& j, const Switch& w) {
  j.Field("vx", w.vx), j.Field("vy", w.vy);
  j.Field("fn1", w.fn[0]), j.Field("fn2", w.fn[1]), j.Field("fn3", w.fn[2]),
      j.Field("fn4", w.fn[3]);
  j.Field("state", w.state), j.Field("store", w.store);
}

// The frame the framed elements begin with.
template <typename Element>
void WriteFrame(Json& j, const Element& r) {
  j.Field("vx", r.vx), j.Field("vy", r.vy), j.Field("vw", r.vw), j.Field("vh", r.vh);
}

void WriteModel(Json& j, const TWindowSettings& w, const TMenuElements& e) {
  j.Object(nullptr, [&] {
    j.Field("title", w.MenuTitle);
    j.Field("codec", w.Codec);
    j.Field("rolic", w.StartClipFile);
    j.Field("background", w.StartClipBackdrop);
    j.Array("icon", [&] {
      for (const auto& icon : w.Icons) j.Text(icon);
    });
    j.Object("helpwin", [&] {
      j.Field("vw", w.HelpWidth);
      j.Field("vh", w.HelpHeight);
      j.Field("fn", w.HelpFile);
    });
    j.Array("bgsounddef", [&] {
      for (const auto& item : w.BackgroundMusicList) j.Text(item);
    });
    j.Array("vertex", [&] {
      for (const auto& p : w.Outline) j.Array(nullptr, [&] { j.Number(p.x), j.Number(p.y); });
    });
    const std::size_t screens =
        std::max({e.ButtonsByScreen.size(), e.SingleSwitchesByScreen.size(),
                  e.GroupSwitchesByScreen.size(), e.BackgroundByScreen.size()});
    j.Array("screens", [&] {
      for (std::size_t s = 0; s < screens; ++s) {
        j.Object(nullptr, [&] {
          j.Key("background");
          if (s < e.BackgroundByScreen.size())
            j.Text(e.BackgroundByScreen[s]);
          else
            j.Null();
          j.Array("buttons", [&] {
            if (s >= e.ButtonsByScreen.size()) return;
            for (const RBtn& b : e.ButtonsByScreen[s]) {
              j.Object(nullptr, [&] {
                j.Field("vx", b.vx), j.Field("vy", b.vy);
                j.Field("fn1", b.fn[0]), j.Field("fn2", b.fn[1]), j.Field("fn3", b.fn[2]);
                j.Field("go", b.go), j.Field("hint", b.hint), j.Field("wav", b.wav);
              });
            }
          });
          j.Array("switchone", [&] {
            if (s >= e.SingleSwitchesByScreen.size()) return;
            for (const RSwthOne& w1 : e.SingleSwitchesByScreen[s]) {
              j.Object(nullptr, [&] {
                WriteSwitchLooks(j, w1);
                j.Field("goup", w1.goup), j.Field("godown", w1.godown);
                j.Field("hint", w1.hint), j.Field("wav", w1.wav);
              });
            }
          });
          j.Array("switchgrp", [&] {
            if (s >= e.GroupSwitchesByScreen.size()) return;
            for (const RSwthGrp& g : e.GroupSwitchesByScreen[s]) {
              j.Object(nullptr, [&] {
                WriteSwitchLooks(j, g);
                j.Field("group", g.group), j.Field("go", g.go);
                j.Field("hint", g.hint), j.Field("wav", g.wav);
              });
            }
          });
        });
      }
    });
    j.Array("html", [&] {
      for (const RHTML& r : e.Html)
        j.Object(nullptr, [&] {
          WriteFrame(j, r);
          j.Field("fn", r.fn), j.Field("number", r.number), j.Field("screen", r.screen);
        });
    });
    j.Array("findtxt", [&] {
      for (const RFindTxt& r : e.FindTxt)
        j.Object(nullptr, [&] {
          WriteFrame(j, r);
          j.Field("frame", r.frame);
          j.Array("nofiles", [&] {
            for (const auto& item : r.nofiles) j.Text(item);
          });
          j.Field("number", r.number), j.Field("screen", r.screen), j.Field("hint", r.hint);
        });
    });
    j.Array("path", [&] {
      for (const RPathInput& r : e.PathInput)
        j.Object(nullptr, [&] {
          WriteFrame(j, r);
          j.Field("pathdef", r.pathdef), j.Field("screen", r.screen), j.Field("hint", r.hint);
        });
    });
    j.Array("clip", [&] {
      for (const RClip& r : e.Clip)
        j.Object(nullptr, [&] {
          WriteFrame(j, r);
          j.Field("bgcolor", r.bgcolor), j.Field("html", r.html), j.Field("screen", r.screen);
        });
    });
    j.Array("text", [&] {
      for (const RText& r : e.Text)
        j.Object(nullptr, [&] {
          j.Field("vx", r.vx), j.Field("vy", r.vy), j.Field("font", r.font);
          j.Field("size", r.size), j.Field("style", r.style), j.Field("color", r.color);
          j.Field("value", r.value), j.Field("pic", r.pic), j.Field("idenf", r.idenf);
          j.Field("screen", r.screen);
        });
    });
    j.Array("image", [&] {
      for (const RImage& r : e.Image)
        j.Object(nullptr, [&] {
          WriteFrame(j, r);
          j.Field("dir", r.dir), j.Field("screen", r.screen);
        });
    });
  });
}

}  // namespace

int Dump(const std::string& directory) {
  // The folder stands where the program would: its base paths are the program's.
  const TBasePaths paths = TBasePaths::ForProgram((directory + "/discmenu").c_str());
  const std::string structName = paths.ProgramDir + "Struct.cfs";
  if (!paths.FileExists(structName)) {
    std::fprintf(stderr, "discmenu-coder: %s has no Struct.cfs\n", directory.c_str());
    return 1;
  }
  TDynamicStringArray lines;
  try {
    const bool lowerCase = true;  // as the menu reads it
    if (ReadDescriptionFile(NativeFromQString(paths.NativePath(structName)), lines, lowerCase) ==
        DescriptionRead::TooLarge) {
      std::fprintf(stderr, "discmenu-coder: %s\n",
                   Utf8FromCp1251(DescriptionTooLargeMessage()).c_str());
      return 1;
    }
  } catch (const DescriptionIoError& error) {
    std::fprintf(stderr, "discmenu-coder: %s\n", error.what());
    return 1;
  }
  TWindowSettings window;
  TMenuElements elements;
  WindowSettingsPass(lines, paths, window);
  ElementPass(lines, window, paths, elements);
  Json json(paths);
  WriteModel(json, window, elements);
  json.out.push_back('\n');
  std::fwrite(json.out.data(), 1, json.out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace discmenu::coder
