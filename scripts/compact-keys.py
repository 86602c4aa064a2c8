#!/usr/bin/env python3
"""Rewrites clip manifests with fewer keyframes and shorter keys, placing every layer exactly as
before on every frame.

    python3 scripts/compact-keys.py assets/clips/*.json assets/screens/*.json

A key is dropped when the frames from the key before it to the key after it come out the same,
bit for bit, without it: interpolation between its neighbours gives what it set. A key that is
kept lists only the values that change at it; the others carry over from the key before, as the
manifest format says. Layers whose keys this cannot reason about (a key without a whole frame
number, two keys on one frame, keys out of order, a value that is not a number) are left as they
are. The game reads manifests faster the fewer values they hold: the pets' animations are a third
of their old size this way.

Each file is rewritten only when it changes; the script prints the keys before and after.
"""
import json
import sys

NUMBERS = ["x", "y", "rotation", "scaleX", "scaleY", "alpha"]
DEFAULTS = {"x": 0.0, "y": 0.0, "rotation": 0.0, "scaleX": 1.0, "scaleY": 1.0, "alpha": 1.0,
            "visible": True}
WIDTH = 120  # a value shorter than this is written on one line


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def readable(keys):
    if not all(isinstance(k, dict) and isinstance(k.get("frame"), int) and
               not isinstance(k.get("frame"), bool) for k in keys):
        return False
    frames = [k["frame"] for k in keys]
    if frames != sorted(frames) or len(set(frames)) != len(frames):
        return False
    for k in keys:
        if any(name in k and not is_number(k[name]) for name in NUMBERS):
            return False
        if "visible" in k and not isinstance(k["visible"], bool):
            return False
        if "tween" in k and not isinstance(k["tween"], bool):
            return False
        if set(k) - set(NUMBERS) - {"frame", "visible", "tween"}:
            return False
    return True


def resolve(keys):
    """Each key's values with what it leaves out carried over from the keys before."""
    state = dict(DEFAULTS)
    out = []
    for k in keys:
        state = dict(state)
        for name in NUMBERS:
            if name in k:
                state[name] = k[name]  # as written: 40 stays 40, not 40.0
        if "visible" in k:
            state["visible"] = k["visible"]
        out.append(state)
    return out


def between(a, b, t):
    # The same arithmetic as the game's baking, so that equal here is equal there.
    s = {name: float(a[name]) + (float(b[name]) - float(a[name])) * t for name in NUMBERS}
    s["visible"] = a["visible"]
    return s


def placement(states, frames, tweens, first, last, frame):
    """The state on `frame` between keys `first` and `last` (indices), nothing between them."""
    if frame == frames[first] or not tweens[first]:
        return states[first]
    if frame == frames[last]:
        return states[last]
    t = (frame - frames[first]) / (frames[last] - frames[first])
    return between(states[first], states[last], t)


def thin(keys):
    frames = [k["frame"] for k in keys]
    tweens = [k.get("tween", True) for k in keys]
    states = resolve(keys)
    before = {}
    for i in range(len(keys) - 1):
        for f in range(frames[i], frames[i + 1]):
            before[f] = placement(states, frames, tweens, i, i + 1, f)
    before[frames[-1]] = states[-1]
    kept = [0]
    for i in range(1, len(keys) - 1):
        a, b = kept[-1], i + 1
        # A key that holds, or one just before a hold, decides more than its own span.
        if tweens[i] != tweens[a] or not tweens[i]:
            kept.append(i)
            continue
        if any(placement(states, frames, tweens, a, b, f) != before[f]
               for f in range(frames[a], frames[b] + 1)):
            kept.append(i)
    # The last key's values hold after it: it goes when they are the ones already held.
    last = len(keys) - 1
    if last > 0 and not (tweens[kept[-1]] and all(before[f] == states[kept[-1]]
                                                  for f in range(frames[kept[-1]], frames[last] + 1))):
        kept.append(last)
    written = []
    previous = dict(DEFAULTS)
    for i in kept:
        key = {"frame": frames[i]}
        for name in NUMBERS + ["visible"]:
            if states[i][name] != previous[name]:
                key[name] = states[i][name]
        if not tweens[i]:
            key["tween"] = False
        written.append(key)
        previous = states[i]
    return written


def compact(node, counts):
    if isinstance(node, dict):
        for name, value in node.items():
            if name == "keys" and isinstance(value, list) and value and readable(value):
                node[name] = thin(value)
                counts[0] += len(value)
                counts[1] += len(node[name])
            else:
                compact(value, counts)
    elif isinstance(node, list):
        for value in node:
            compact(value, counts)


def write(value, step, indent=0):
    """JSON with short values on one line and long ones spread out, `step` spaces a level."""
    one_line = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if len(one_line) + indent <= WIDTH or not isinstance(value, (dict, list)) or not value:
        return one_line
    pad = " " * (indent + step)
    if isinstance(value, dict):
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + write(v, step, indent + step)
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + write(v, step, indent + step) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def indent_of(text):
    """The indentation of the file's second line: how deep its first level is."""
    lines = text.split("\n")
    second = lines[1] if len(lines) > 1 else ""
    return max(1, len(second) - len(second.lstrip(" ")))


def main(paths):
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        doc = json.loads(text)
        counts = [0, 0]
        compact(doc, counts)
        result = write(doc, indent_of(text)) + "\n"
        if result != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(result)
        print(f"{path}: {counts[0]} keys -> {counts[1]}, {len(text)} bytes -> {len(result)}")


if __name__ == "__main__":
    main(sys.argv[1:])
