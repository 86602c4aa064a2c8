/*
 * Turns a parsed JSON manifest into checked entry specs and records a problem for what it rejects
 * or finds odd. Parse gives an entry its own EntryParser, which reads frames, labels and layers
 * through an EntryChecker that appends to the caller's list. Failure travels up as false or an
 * empty optional: a bad label or key is dropped alone, a bad layer leaves its siblings, and a bad
 * frame count or base drops the entry. The frame count has to be read first, because labels and
 * keys are checked against it. ArtFiles walks the same document on its own and reports nothing.
 */
#include "runtime/assets/ClipManifest.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>

#include "runtime/assets/JsonKeys.h"
#include "runtime/assets/KeyframeTrack.h"

namespace rt {
namespace {

using nlohmann::json;

// The order decides which two kinds parseLayer names when a layer has more than one. A new kind
// also needs a place in that method's allowed keys and a branch of its own, because the last else
// there takes whatever is left for a shape.
constexpr const char* kLayerKinds[] = {"part", "clip", "class", "button", "label", "shape"};

// Checks the keys of one entry and records what is wrong, each message prefixed with where in
// the entry it was found.
class EntryChecker {
 public:
  // The checker keeps references, so the file name, the entry name and the problem list must
  // outlive it.
  EntryChecker(const std::string& file, const std::string& entry,
               std::vector<ClipManifest::Problem>& problems)
      : file_(file), entry_(entry), problems_(problems) {}

  // Returns false whatever it is given, so a reader can record a problem and give up in one return
  // statement; callers that want to carry on ignore the result. An empty where stands for the
  // entry itself and drops the prefix.
  bool fail(const std::string& where, const std::string& message) {
    problems_.push_back({file_, entry_, where.empty() ? message : where + ": " + message});
    return false;
  }

  // Ends with the JSON library's word for the type it found, as in "'base' must be a string, not
  // number".
  bool typeError(const std::string& where, const char* key, const char* wanted, const json& v) {
    return fail(where, Quoted(key) + " must be " + wanted + ", not " + v.type_name());
  }

  // Each reader leaves `out` alone when the key is absent, and records a problem and returns
  // false when it is present with the wrong type.
  bool number(const std::string& where, const json& o, const char* key, double& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_number()) return typeError(where, key, "a number", *it);
    out = it->get<double>();
    if (!std::isfinite(out)) return fail(where, Quoted(key) + " must be a finite number");
    return true;
  }

  // Reads into a local first, so out stays empty unless a valid number was there. For a keyframe
  // empty means "carry the previous value over", which is not the same as 0.
  bool optNumber(const std::string& where, const json& o, const char* key,
                 std::optional<double>& out) {
    if (!o.contains(key)) return true;
    double v = 0;
    if (!number(where, o, key, v)) return false;
    out = v;
    return true;
  }

  bool integer(const std::string& where, const json& o, const char* key, int& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_number()) return typeError(where, key, "a whole number", *it);
    const double v = it->get<double>();
    // 12.0 passes and 12.5 does not. The 1e9 limit keeps the cast below within a 32-bit int;
    // casting a double outside that range would be undefined.
    if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 1e9) {
      return fail(where, Quoted(key) + " must be a whole number, not " + it->dump());
    }
    out = static_cast<int>(v);
    return true;
  }

  bool boolean(const std::string& where, const json& o, const char* key, bool& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_boolean()) return typeError(where, key, "true or false", *it);
    out = it->get<bool>();
    return true;
  }

  bool string(const std::string& where, const json& o, const char* key, std::string& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_string()) return typeError(where, key, "a string", *it);
    out = it->get<std::string>();
    return true;
  }

  bool color(const std::string& where, const json& o, const char* key, uint32_t& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_string()) return typeError(where, key, "a colour \"#rrggbb\"", *it);
    const std::string s = it->get<std::string>();
    // The length test comes first, so s[0] and begin() + 1 exist when they are used. The cast to
    // unsigned char matters because isxdigit is undefined for negative values.
    const bool hex =
        s.size() == 7 && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
          return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        });
    if (!hex) return fail(where, Quoted(key) + " must be a colour \"#rrggbb\", not \"" + s + "\"");
    // The check above leaves six hex digits, so stoul has nothing to throw on: "#ff8000" becomes
    // 0xff8000, red in the high byte.
    out = static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    return true;
  }

  bool optColor(const std::string& where, const json& o, const char* key,
                std::optional<uint32_t>& out) {
    if (!o.contains(key)) return true;
    uint32_t c = 0;
    if (!color(where, o, key, c)) return false;
    out = c;
    return true;
  }

  // Changes just the coordinates that are present: with out at (10, 20), {"x": 5} gives (5, 20).
  // parseButton relies on this to refine a pivot it was handed.
  bool point(const std::string& where, const json& o, const char* key, Point& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_object()) return typeError(where, key, "an object {\"x\", \"y\"}", *it);
    const std::string w = where + ": " + key;
    unknownKeys(w, *it, {"x", "y"});
    return number(w, *it, "x", out.x) && number(w, *it, "y", out.y);
  }

  // Unknown keys are reported but harmless; keys starting with "_" are comments.
  void unknownKeys(const std::string& where, const json& o,
                   std::initializer_list<const char*> allowed) {
    // Returns nothing, because an unknown key is no reason for a caller to stop.
    for (const std::string& key : UnknownKeys(o, allowed))
      fail(where, "unknown key " + Quoted(key));
  }

 private:
  const std::string& file_;
  const std::string& entry_;
  std::vector<ClipManifest::Problem>& problems_;
};

// Reads one entry and is then thrown away. It refers to the name and file strings it was given, so
// it must not outlive the loop turn in Parse that creates it.
class EntryParser {
 public:
  EntryParser(const std::string& file, const std::string& name,
              std::vector<ClipManifest::Problem>& p)
      : name_(name), check_(file, name, p) {}

  std::optional<ClipEntrySpec> parse(const json& e) {
    if (!e.is_object()) {
      check_.fail("", std::string("an entry must be an object, not ") + e.type_name());
      return std::nullopt;
    }
    ClipEntrySpec spec;
    spec.className = name_;
    check_.unknownKeys("", e, {"frames", "base", "labels", "layers"});
    // Tested by hand because the integer reader accepts an absent key, which would quietly leave
    // the spec at its default of 1 frame.
    if (!e.contains("frames")) {
      check_.fail("", "'frames' is missing");
      return std::nullopt;
    }
    if (!check_.integer("", e, "frames", spec.frames)) return std::nullopt;
    if (spec.frames < 1) {
      check_.fail("", "'frames' must be at least 1, not " + std::to_string(spec.frames));
      return std::nullopt;
    }
    if (!check_.string("", e, "base", spec.base)) return std::nullopt;
    // Has no result to test: a wrong label is recorded and skipped, and the entry goes on.
    parseLabels(e, spec);
    auto layers = e.find("layers");
    // An entry without layers is valid and keeps an empty list.
    if (layers == e.end()) return spec;
    if (!layers->is_array()) {
      check_.typeError("", "layers", "an array", *layers);
      return std::nullopt;
    }
    int index = 0;
    for (const json& l : *layers) {
      // Counted before parsing, so a dropped layer still uses up its number. If the second of
      // three is broken, the spec holds two layers whose indexes are 1 and 3, matching the
      // manifest.
      ++index;
      if (auto layer = parseLayer(l, index, spec.frames)) spec.layers.push_back(std::move(*layer));
    }
    return spec;
  }

 private:
  void parseLabels(const json& e, ClipEntrySpec& spec) {
    auto it = e.find("labels");
    if (it == e.end()) return;
    if (!it->is_object()) {
      check_.typeError("", "labels", "an object of label -> frame", *it);
      return;
    }
    for (const auto& [label, value] : it->items()) {
      int frame = 0;
      // The checker looks values up by key inside an object, so the pair is wrapped in an object
      // with one key. A message then names the label itself.
      json holder = {{label, value}};
      if (!check_.integer("labels", holder, label.c_str(), frame)) continue;
      // Frames count from 1, so with 10 frames a label may sit on 1 to 10, and 0 is refused.
      if (frame < 1 || frame > spec.frames) {
        check_.fail("labels", "label " + Quoted(label) + " is on frame " + std::to_string(frame) +
                                  ", outside 1.." + std::to_string(spec.frames));
        continue;
      }
      spec.labels[label] = frame;
    }
  }

  // Reads the name, then the kind, the pivot, the content and the keys, and gives up at the first
  // of these that fails. The caller just skips an empty result, since the problem is already
  // recorded.
  std::optional<LayerSpec> parseLayer(const json& l, int index, int frames) {
    LayerSpec layer;
    layer.index = index;
    // Messages say "layer 2" until the name has been read; the prefix is then rebuilt to include
    // it.
    std::string where = layer.describe();
    if (!l.is_object()) {
      check_.fail(where, std::string("a layer must be an object, not ") + l.type_name());
      return std::nullopt;
    }
    if (!check_.string(where, l, "name", layer.name)) return std::nullopt;
    where = layer.describe();
    check_.unknownKeys(
        where, l, {"name", "part", "clip", "class", "button", "label", "shape", "pivot", "keys"});

    // A layer must hold exactly one kind, so the kinds present are gathered before any is parsed;
    // otherwise a layer with both "part" and "label" would silently lose one.
    std::vector<std::string> kinds;
    for (const char* k : kLayerKinds) {
      if (l.contains(k)) kinds.emplace_back(k);
    }
    if (kinds.empty()) {
      check_.fail(where, "says none of part, clip, class, button, label, shape");
      return std::nullopt;
    }
    if (kinds.size() > 1) {
      check_.fail(where, "says both " + Quoted(kinds[0]) + " and " + Quoted(kinds[1]) +
                             "; a layer holds one child");
      return std::nullopt;
    }
    // Stays at Point's default when absent. It is read ahead of the content because part and
    // button copy it into their references.
    Point pivot;
    if (!check_.point(where, l, "pivot", pivot)) return std::nullopt;

    const std::string& kind = kinds[0];
    // The const operator[] requires the key to exist, which holds because kinds lists keys that
    // were found in l.
    const json& v = l[kind];
    // Starts false, so a branch has to prove success. Some branches store half-read content when
    // they fail, which does no harm because the layer is discarded right after.
    bool ok = false;
    if (kind == "part") {
      PartRef ref;
      ok = partRef(where, v, "part", pivot, ref);
      layer.content = ref;
    } else if (kind == "clip" || kind == "class") {
      if (!v.is_string() || v.get<std::string>().empty()) {
        check_.typeError(where, kind.c_str(), "a class name", v);
      } else if (kind == "clip") {
        layer.content = ClipRef{v.get<std::string>()};
        ok = true;
      } else {
        layer.content = ClassRef{v.get<std::string>()};
        ok = true;
      }
    } else if (kind == "button") {
      ButtonSpec button;
      ok = parseButton(where, v, pivot, button);
      layer.content = std::move(button);
    } else if (kind == "label") {
      LabelSpec label;
      ok = parseLabel(where, v, label);
      layer.content = std::move(label);
    } else {
      ShapeSpec shape;
      ok = parseShape(where, v, shape);
      layer.content = shape;
    }
    if (!ok) return std::nullopt;
    // Runs for layers without "keys" too, because it also fills in the state of every frame.
    if (!parseKeys(where, l, frames, layer.frames)) return std::nullopt;
    return layer;
  }

  // Expects a fresh out: the file left in it after a failed split tells which message to give.
  bool partRef(const std::string& where, const json& v, const char* key, Point pivot,
               PartRef& out) {
    if (!v.is_string()) return check_.typeError(where, key, "\"file.svg#id\"", v);
    if (!ClipManifest::SplitPartRef(v.get<std::string>(), out.file, out.id)) {
      // SplitPartRef fills the file before testing the folder. A missing '#' or half leaves it
      // empty and gets the plain message, while "../x.svg#wing" leaves "../x.svg" and gets the one
      // about the art folder.
      const bool outside = !out.file.empty() && !ClipManifest::IsInsideArtFolder(out.file);
      return check_.fail(where, Quoted(key) + " must be \"file.svg#id\"" +
                                    (outside ? " of a file inside the art folder" : "") +
                                    ", not \"" + v.get<std::string>() + "\"");
    }
    out.pivot = pivot;
    return true;
  }

  // Takes the layer's prefix and adds "button" itself, so parseButton passes where and not w. An
  // absent look succeeds and leaves the slot empty.
  bool parseLook(const std::string& where, const json& b, const char* key, Point pivot,
                 std::optional<LookRef>& out) {
    auto it = b.find(key);
    if (it == b.end()) return true;
    const std::string w = where + ": button";
    if (it->is_string()) {
      PartRef ref;
      if (!partRef(w, *it, key, pivot, ref)) return false;
      out = ref;
      return true;
    }
    // The object form stands for a sub-clip. It takes no pivot, unlike the string form, which
    // stores the one passed in.
    if (it->is_object() && it->contains("clip")) {
      check_.unknownKeys(w + " " + key, *it, {"clip"});
      const json& c = (*it)["clip"];
      if (!c.is_string() || c.get<std::string>().empty()) {
        return check_.typeError(w + " " + key, "clip", "a class name", c);
      }
      out = ClipRef{c.get<std::string>()};
      return true;
    }
    return check_.fail(w, Quoted(key) + " must be \"file.svg#id\" or {\"clip\": \"ClassName\"}");
  }

  // The pivot comes by value: it starts as the layer's and the button's own "pivot" may change it.
  bool parseButton(const std::string& where, const json& b, Point pivot, ButtonSpec& out) {
    if (!b.is_object()) return check_.typeError(where, "button", "an object", b);
    const std::string w = where + ": button";
    check_.unknownKeys(
        w, b,
        {"style", "caption", "width", "height", "size", "up", "over", "down", "hit", "pivot"});
    // Must come before the looks, since partRef copies the pivot into every look that names a
    // part.
    if (!check_.point(w, b, "pivot", pivot)) return false;
    if (!check_.string(w, b, "style", out.style) || !check_.string(w, b, "caption", out.caption) ||
        !check_.number(w, b, "width", out.width) || !check_.number(w, b, "height", out.height) ||
        !check_.number(w, b, "size", out.size)) {
      return false;
    }
    // Pairs a key with the slot it fills, so that one loop handles the four looks.
    const std::pair<const char*, std::optional<LookRef>*> looks[] = {
        {"up", &out.up}, {"over", &out.over}, {"down", &out.down}, {"hit", &out.hit}};
    for (const auto& [look, slot] : looks) {
      if (!parseLook(where, b, look, pivot, *slot)) return false;
    }
    // Tests for the key and not for a non-empty string, so a style that is present has to be one
    // of the known names.
    if (b.contains("style")) {
      if (out.style != "wood" && out.style != "paper" && out.style != "red") {
        return check_.fail(
            w, "'style' must be \"wood\", \"paper\" or \"red\", not \"" + out.style + "\"");
      }
      if (out.up || out.over || out.down || out.hit) {
        return check_.fail(w, "has both a 'style' and looks from art; give one of them");
      }
      // Checked for styled buttons alone. The defaults in ButtonSpec are positive, so this catches
      // values the manifest gave.
      if (out.width <= 0 || out.height <= 0) {
        return check_.fail(w, "'width' and 'height' must be more than 0");
      }
      return true;
    }
    // Without a style, 'up' is the one look that must be there; over, down and hit may stay empty.
    if (!out.up) return check_.fail(w, "needs a 'style' or an 'up' look");
    return true;
  }

  bool parseLabel(const std::string& where, const json& o, LabelSpec& out) {
    if (!o.is_object()) return check_.typeError(where, "label", "an object", o);
    const std::string w = where + ": label";
    check_.unknownKeys(
        w, o,
        {"text", "font", "size", "color", "bold", "width", "height", "align", "wrap", "outline"});
    // Read as text and mapped below. Starting at "left" lets an absent key take the same path as
    // an explicit one.
    std::string align = "left";
    // The chain stops at the first reader that fails, so a label with two wrong types reports the
    // first. Unknown keys were all reported above.
    if (!check_.string(w, o, "text", out.text) || !check_.string(w, o, "font", out.style.font) ||
        !check_.number(w, o, "size", out.style.size) ||
        !check_.color(w, o, "color", out.style.color) ||
        !check_.boolean(w, o, "bold", out.style.bold) || !check_.number(w, o, "width", out.width) ||
        !check_.number(w, o, "height", out.height) || !check_.string(w, o, "align", align) ||
        !check_.boolean(w, o, "wrap", out.style.wordWrap) ||
        !check_.optColor(w, o, "outline", out.style.outline)) {
      return false;
    }
    if (align == "left") {
      out.style.align = TextLabel::Align::Left;
    } else if (align == "center") {
      out.style.align = TextLabel::Align::Center;
    } else if (align == "right") {
      out.style.align = TextLabel::Align::Right;
    } else {
      return check_.fail(
          w, "'align' must be \"left\", \"center\" or \"right\", not \"" + align + "\"");
    }
    if (out.style.size <= 0) return check_.fail(w, "'size' must be more than 0");
    return true;
  }

  // Unlike a label or button, a shape has no usable default size, so type, width and height must
  // be given. The other keys fall back to the values in ShapeSpec.
  bool parseShape(const std::string& where, const json& o, ShapeSpec& out) {
    if (!o.is_object()) return check_.typeError(where, "shape", "an object", o);
    const std::string w = where + ": shape";
    check_.unknownKeys(
        w, o,
        {"type", "x", "y", "width", "height", "radius", "fill", "alpha", "line", "lineWidth"});
    std::string type;
    if (!check_.string(w, o, "type", type)) return false;
    if (type == "rect") {
      out.type = ShapeSpec::Type::Rect;
    } else if (type == "roundrect") {
      out.type = ShapeSpec::Type::RoundRect;
    } else if (type == "ellipse") {
      out.type = ShapeSpec::Type::Ellipse;
    } else {
      return check_.fail(w, type.empty() ? "'type' is missing"
                                         : "'type' must be \"rect\", \"roundrect\" or "
                                           "\"ellipse\", not \"" +
                                               type + "\"");
    }
    if (!o.contains("width") || !o.contains("height")) {
      return check_.fail(w, "needs 'width' and 'height'");
    }
    return check_.number(w, o, "x", out.x) && check_.number(w, o, "y", out.y) &&
           check_.number(w, o, "width", out.width) && check_.number(w, o, "height", out.height) &&
           check_.number(w, o, "radius", out.radius) && check_.color(w, o, "fill", out.fill) &&
           check_.number(w, o, "alpha", out.alpha) && check_.optColor(w, o, "line", out.line) &&
           check_.number(w, o, "lineWidth", out.lineWidth);
  }

  // A broken key is left out (with a problem); the rest of the layer still plays.
  bool parseKeys(const std::string& where, const json& l, int frames,
                 std::vector<TimelineFrameState>& out) {
    // Stays empty when the layer has no "keys"; Bake then yields default states.
    std::vector<Keyframe> keys;
    auto it = l.find("keys");
    if (it != l.end() && !it->is_array()) return check_.typeError(where, "keys", "an array", *it);
    if (it != l.end()) {
      // Frames already taken by an accepted key, used to report duplicates.
      std::set<int> seen;
      int index = 0;
      for (const json& k : *it) {
        ++index;
        const std::string w = where + ": key " + std::to_string(index);
        if (!k.is_object()) {
          check_.fail(w, std::string("a key must be an object, not ") + k.type_name());
          continue;
        }
        check_.unknownKeys(
            w, k, {"frame", "x", "y", "rotation", "scaleX", "scaleY", "alpha", "visible", "tween"});
        Keyframe key;
        // The reader would accept an absent frame and leave the key on frame 1.
        if (!k.contains("frame")) {
          check_.fail(w, "'frame' is missing");
          continue;
        }
        // The boolean reader needs a plain bool. The value is copied to the key further down if it
        // was given, so that an absent "visible" carries over instead of meaning true.
        bool visible = true;
        const bool ok = check_.integer(w, k, "frame", key.frame) &&
                        check_.optNumber(w, k, "x", key.x) && check_.optNumber(w, k, "y", key.y) &&
                        check_.optNumber(w, k, "rotation", key.rotation) &&
                        check_.optNumber(w, k, "scaleX", key.scaleX) &&
                        check_.optNumber(w, k, "scaleY", key.scaleY) &&
                        check_.optNumber(w, k, "alpha", key.alpha) &&
                        check_.boolean(w, k, "visible", visible) &&
                        check_.boolean(w, k, "tween", key.tween);
        if (!ok) continue;
        if (k.contains("visible")) key.visible = visible;
        if (key.frame < 1 || key.frame > frames) {
          check_.fail(
              w, "frame " + std::to_string(key.frame) + " is outside 1.." + std::to_string(frames));
          continue;
        }
        // Both keys are kept, in list order. Bake depends on that order to let the later one
        // override the earlier.
        if (!seen.insert(key.frame).second) {
          check_.fail(
              w, "a second key on frame " + std::to_string(key.frame) + "; the later one wins");
        }
        keys.push_back(key);
      }
    }
    // The frame checks above meet Bake's precondition that keys lie in 1..frames. The result has
    // one state per frame of the entry.
    out = KeyframeTrack::Bake(std::move(keys), frames);
    return true;
  }

  const std::string& name_;
  EntryChecker check_;
};

// Gathers the file of a part reference given as a string, or as an object with "part". Other
// shapes and malformed references are passed over silently, because Parse is the one that reports.
void CollectArt(const json& v, std::set<std::string>& files) {
  if (!v.is_string()) {
    if (v.is_object() && v.contains("part")) CollectArt(v["part"], files);
    return;
  }
  std::string file, id;
  if (ClipManifest::SplitPartRef(v.get<std::string>(), file, id)) files.insert(file);
}

}  // namespace

// Splits at the last '#', so "a#b.svg#wing" gives the file "a#b.svg" and the id "wing". When a
// half is missing the outputs are untouched; when the file lies outside the folder they are
// already set, which partRef uses for its message.
bool ClipManifest::SplitPartRef(const std::string& ref, std::string& file, std::string& id) {
  const auto hash = ref.rfind('#');
  if (hash == std::string::npos || hash == 0 || hash + 1 == ref.size()) return false;
  file = ref.substr(0, hash);
  id = ref.substr(hash + 1);
  return IsInsideArtFolder(file);
}

bool ClipManifest::IsInsideArtFolder(const std::string& file) {
  // A manifest may only name art under art/: no absolute path, no way up out of the folder.
  if (file.empty() || file.front() == '/' || file.find('\0') != std::string::npos) return false;
  // Compares whole path segments. "bugs/../x.svg" is cut into "bugs" and then "..", which fails,
  // while "a..b/x.svg" passes because no segment equals "..".
  std::size_t start = 0;
  while (start <= file.size()) {
    // After the last slash find returns npos; min turns that into the end of the string, so the
    // final segment is checked too and start then passes the end.
    const std::size_t slash = std::min(file.find('/', start), file.size());
    if (file.compare(start, slash - start, "..") == 0) return false;
    start = slash + 1;
  }
  return true;
}

// Appends to problems without clearing it, so one list can collect from several files. Entries
// come back in the document's iteration order, without the broken ones.
std::vector<ClipEntrySpec> ClipManifest::Parse(const nlohmann::json& doc, const std::string& file,
                                               std::vector<Problem>& problems) {
  std::vector<ClipEntrySpec> entries;
  if (!doc.is_object()) {
    problems.push_back({file, "",
                        std::string("a manifest must be a JSON object of class name -> "
                                    "entry, not ") +
                            doc.type_name()});
    return entries;
  }
  for (const auto& [name, value] : doc.items()) {
    // Names starting with "_" are comments, as they are for keys in UnknownKeys.
    if (!name.empty() && name[0] == '_') continue;
    EntryParser parser(file, name, problems);
    if (auto entry = parser.parse(value)) entries.push_back(std::move(*entry));
  }
  return entries;
}

// Checks types just far enough to walk the document, stepping over whatever does not fit, so it
// can run on a manifest that Parse would complain about.
std::vector<std::string> ClipManifest::ArtFiles(const nlohmann::json& doc) {
  std::set<std::string> files;
  if (!doc.is_object()) return {};
  for (const auto& [name, entry] : doc.items()) {
    if (!entry.is_object()) continue;
    auto layers = entry.find("layers");
    if (layers == entry.end() || !layers->is_array()) continue;
    for (const json& l : *layers) {
      if (!l.is_object()) continue;
      if (auto p = l.find("part"); p != l.end()) CollectArt(*p, files);
      auto b = l.find("button");
      if (b == l.end() || !b->is_object()) continue;
      for (const char* look : {"up", "over", "down", "hit"}) {
        if (auto it = b->find(look); it != b->end()) CollectArt(*it, files);
      }
    }
  }
  // The set has removed duplicates, so a file used by many layers is listed once, in sorted order.
  return {files.begin(), files.end()};
}

}  // namespace rt
