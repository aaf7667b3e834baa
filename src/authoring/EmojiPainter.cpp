/*
 * Paints small square emoji pictures from code alone, without any image assets. A name is turned
 * into a list of layers, each pairing a yes/no test for a point with a flat colour, and the
 * painter evaluates that list at sixteen points inside every pixel. Layer order is the drawing
 * order: where layers overlap, the later one replaces the earlier. The shape builders and
 * face-part helpers share no mutable state, so pictures can be painted in any order. A new emoji
 * needs its name both in the public list and in the branch chain that builds the layers.
 */
#include "authoring/EmojiPainter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace authoring {

namespace {

using glm::vec2;
using glm::vec4;
// Whether a point of the picture (-1..1 both ways, y up) lies inside a shape.
using Shape = std::function<bool(vec2)>;

// The colour replaces what lies beneath instead of blending with it, so a layer with alpha 0 works
// as an eraser.
struct Layer {
  Shape inside;
  vec4 color;
};

// Like the other builders, this captures its arguments by value, so the returned shape stays valid
// after the call ends.
Shape circle(vec2 c, float r) {
  return [=](vec2 p) { return glm::distance(p, c) <= r; };
}
// Dividing by the radii maps the ellipse onto a unit circle; both radii must be non-zero.
Shape ellipse(vec2 c, vec2 r) {
  return [=](vec2 p) {
    const vec2 d = (p - c) / r;
    return glm::dot(d, d) <= 1.0f;
  };
}
// A stroke from a to b with round ends.
Shape stroke(vec2 a, vec2 b, float w) {
  return [=](vec2 p) {
    const vec2 ab = b - a;
    // t is the nearest position along the segment, clamped so that points past an end measure to
    // the end itself, which rounds it. The 1e-6 floor avoids dividing by zero when a equals b; the
    // stroke is then a disc. w is half the line's thickness.
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::distance(p, a + ab * t) <= w;
  };
}
// Part of a ring around c between two angles (degrees, counter-clockwise from +x).
Shape arc(vec2 c, float r, float w, float from, float to) {
  return [=](vec2 p) {
    const vec2 d = p - c;
    if (std::abs(glm::length(d) - r) > w) return false;
    float a = std::atan2(d.y, d.x) * 57.29578f;
    // atan2 gives -180 to 180, so angles below the start are moved up one turn. For an arc from
    // 200 to 340, straight down is -90, becomes 270 and is inside; for one from 20 to 160, an
    // angle of 10 becomes 370 and is outside.
    if (a < from) a += 360.0f;
    return a >= from && a <= to;
  };
}
Shape box(vec2 c, vec2 half) {
  return [=](vec2 p) { return std::abs(p.x - c.x) <= half.x && std::abs(p.y - c.y) <= half.y; };
}
Shape heart(vec2 c, float s) {
  return [=](vec2 p) {
    const vec2 q = (p - c) / s;
    const float a = q.x * q.x + q.y * q.y - 1.0f;
    // Implicit heart curve, negative inside. On the centre line q.x is 0, so the shape spans q.y
    // from -1 (the tip) to 1 (the notch); the lobes rise a little above that, so the heart is
    // slightly larger than s suggests.
    return a * a * a - q.x * q.x * q.y * q.y * q.y <= 0.0f;
  };
}
// A five-pointed star.
Shape star(vec2 c, float r) {
  return [=](vec2 p) {
    const vec2 d = p - c;
    const float a = std::atan2(d.y, d.x) + 1.5708f;
    // Position from 0 to 1 within a 72 degree slice. The edge is r at both ends of a slice and
    // 0.45 r in its middle: with r = 0.32 it swings between 0.32 and 0.144.
    const float sector = std::fmod(std::abs(a) + 6.2832f * 4.0f, 1.2566f) / 1.2566f;
    const float edge = r * (0.45f + 0.55f * std::abs(sector * 2.0f - 1.0f));
    return glm::length(d) <= edge;
  };
}
Shape triangle(vec2 a, vec2 b, vec2 c) {
  return [=](vec2 p) {
    auto side = [](vec2 u, vec2 v, vec2 w) {
      return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x);
    };
    const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    // Each side value tells on which side of an edge p lies. Only mixed signs mean outside, so the
    // corners may be given in either winding and points on an edge count as inside.
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
  };
}
Shape minus(Shape a, Shape b) {
  return [=](vec2 p) { return a(p) && !b(p); };
}

const vec4 INK(0.25f, 0.16f, 0.10f, 1.0f);
const vec4 YELLOW(1.0f, 0.82f, 0.25f, 1.0f);
const vec4 RED(0.90f, 0.18f, 0.22f, 1.0f);
const vec4 WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const vec4 BLUE(0.35f, 0.65f, 0.98f, 1.0f);
const vec4 PINK(1.0f, 0.55f, 0.70f, 1.0f);

// The round face every face emoji starts from, with a dark rim.
void face(std::vector<Layer>& l, vec4 skin = YELLOW) {
  // The skin disc covers all but the outer 0.06 of the ink disc, which leaves the rim. Call this
  // before adding features, or it would hide them.
  l.push_back({circle({0, 0}, 0.92f), INK});
  l.push_back({circle({0, 0}, 0.86f), skin});
}
void dotEyes(std::vector<Layer>& l) {
  l.push_back({ellipse({-0.32f, 0.22f}, {0.09f, 0.14f}), INK});
  l.push_back({ellipse({0.32f, 0.22f}, {0.09f, 0.14f}), INK});
}
void closedEyes(std::vector<Layer>& l, bool up) {
  // The upper or lower part of a ring is drawn. The centre moves the opposite way, so either curve
  // stays near the open eyes' height of 0.22: the arch peaks at 0.29, the other dips to 0.15.
  const float from = up ? 20.0f : 200.0f, to = up ? 160.0f : 340.0f;
  l.push_back({arc({-0.32f, up ? 0.14f : 0.3f}, 0.15f, 0.04f, from, to), INK});
  l.push_back({arc({0.32f, up ? 0.14f : 0.3f}, 0.15f, 0.04f, from, to), INK});
}
void smile(std::vector<Layer>& l, float width = 0.45f) {
  // The width is the ring's radius, so a wider smile also hangs lower: 0.45 puts its lowest point
  // at y = -0.45.
  l.push_back({arc({0, 0.0f}, width, 0.055f, 200.0f, 340.0f), INK});
}
void frown(std::vector<Layer>& l) {
  l.push_back({arc({0, -0.62f}, 0.38f, 0.055f, 30.0f, 150.0f), INK});
}

// An unknown name matches no branch and yields an empty list, which paintEmoji relies on to detect
// it.
std::vector<Layer> layersFor(const std::string& name) {
  std::vector<Layer> l;
  if (name == "Scared") {
    face(l, vec4(0.80f, 0.86f, 0.98f, 1.0f));
    for (float x : {-0.32f, 0.32f}) {
      l.push_back({circle({x, 0.2f}, 0.2f), WHITE});
      l.push_back({circle({x, 0.2f}, 0.07f), INK});
    }
    l.push_back({ellipse({0, -0.45f}, {0.18f, 0.24f}), INK});
  } else if (name == "Angry" || name == "AngrySwearing") {
    face(l, vec4(0.96f, 0.42f, 0.30f, 1.0f));
    l.push_back({stroke({-0.55f, 0.5f}, {-0.15f, 0.32f}, 0.06f), INK});
    l.push_back({stroke({0.55f, 0.5f}, {0.15f, 0.32f}, 0.06f), INK});
    dotEyes(l);
    if (name == "Angry") {
      frown(l);
    } else {
      l.push_back({box({0, -0.42f}, {0.5f, 0.17f}), INK});
      l.push_back({star({-0.28f, -0.42f}, 0.12f), YELLOW});
      l.push_back({stroke({-0.02f, -0.32f}, {0.08f, -0.52f}, 0.03f), WHITE});
      l.push_back({circle({0.3f, -0.42f}, 0.08f), RED});
    }
  } else if (name == "Hearts" || name == "Happy" || name == "Content") {
    face(l);
    if (name == "Content")
      closedEyes(l, true);
    else
      dotEyes(l);
    smile(l, name == "Content" ? 0.35f : 0.5f);
    if (name == "Hearts") {
      for (vec2 at : {vec2(-0.72f, 0.62f), vec2(0.75f, 0.55f), vec2(0.62f, -0.72f)})
        l.push_back({heart(at, 0.2f), RED});
    }
  } else if (name == "HeartsBlowKiss") {
    face(l);
    l.push_back({ellipse({-0.32f, 0.22f}, {0.09f, 0.14f}), INK});
    l.push_back({arc({0.32f, 0.14f}, 0.15f, 0.04f, 20.0f, 160.0f), INK});  // a wink
    l.push_back({ellipse({0, -0.4f}, {0.1f, 0.13f}), INK});
    l.push_back({heart({0.55f, -0.45f}, 0.24f), RED});
  } else if (name == "LaughHard") {
    face(l);
    closedEyes(l, true);
    // The box removes everything from y = -0.12 up, leaving a half-disc mouth. The red copy is cut
    // at -0.2 instead, so a 0.08 strip of ink remains along the top.
    l.push_back({minus(circle({0, -0.12f}, 0.5f), box({0, 0.3f}, {1.0f, 0.42f})), INK});
    l.push_back({minus(circle({0, -0.12f}, 0.5f), box({0, 0.3f}, {1.0f, 0.5f})), RED});
    for (float x : {-0.72f, 0.72f}) l.push_back({ellipse({x, 0.05f}, {0.1f, 0.16f}), BLUE});
  } else if (name == "Sleep") {
    face(l);
    l.push_back({stroke({-0.45f, 0.2f}, {-0.18f, 0.2f}, 0.045f), INK});
    l.push_back({stroke({0.18f, 0.2f}, {0.45f, 0.2f}, 0.045f), INK});
    l.push_back({ellipse({0, -0.42f}, {0.12f, 0.09f}), INK});
    for (auto [x, y, s] : {std::tuple{0.55f, 0.55f, 0.14f}, std::tuple{0.78f, 0.82f, 0.1f}}) {
      l.push_back({stroke({x - s, y + s}, {x + s, y + s}, 0.035f), BLUE});
      l.push_back({stroke({x + s, y + s}, {x - s, y - s}, 0.035f), BLUE});
      l.push_back({stroke({x - s, y - s}, {x + s, y - s}, 0.035f), BLUE});
    }
  } else if (name == "Crying" || name == "SadTear") {
    face(l);
    dotEyes(l);
    frown(l);
    if (name == "Crying") {
      for (float x : {-0.32f, 0.32f}) l.push_back({box({x, -0.3f}, {0.07f, 0.36f}), BLUE});
    } else {
      l.push_back({circle({0.36f, -0.12f}, 0.1f), BLUE});
      // The triangle's base sits inside the disc and its apex points up, which together make a
      // drop.
      l.push_back({triangle({0.27f, -0.09f}, {0.45f, -0.09f}, {0.36f, 0.1f}), BLUE});
    }
  } else if (name == "ExclamationMark") {
    l.push_back({stroke({0, 0.7f}, {0, -0.2f}, 0.17f), RED});
    l.push_back({circle({0, -0.68f}, 0.16f), RED});
  } else if (name == "IceCream") {
    l.push_back(
        {triangle({-0.42f, 0.05f}, {0.42f, 0.05f}, {0, -0.95f}), vec4(0.85f, 0.6f, 0.3f, 1)});
    l.push_back({circle({0, 0.3f}, 0.45f), PINK});
    l.push_back({circle({0.1f, 0.78f}, 0.12f), RED});
  } else if (name == "Heart") {
    l.push_back({heart({0, -0.05f}, 0.8f), RED});
  } else if (name == "BrokenHeart") {
    Shape crack = [](vec2 p) {
      const float x = 0.12f * std::sin(p.y * 9.0f);
      return std::abs(p.x - x) < 0.05f;
    };
    // Subtracting the wavy band leaves a transparent gap, so the background shows through the
    // crack.
    l.push_back({minus(heart({0, -0.05f}, 0.8f), crack), RED});
  } else if (name == "Shhh") {
    face(l);
    dotEyes(l);
    l.push_back({stroke({-0.2f, -0.42f}, {0.2f, -0.42f}, 0.05f), INK});
    // Added after the mouth so that the finger covers its middle.
    l.push_back({stroke({0, -0.85f}, {0, -0.1f}, 0.13f), vec4(1.0f, 0.7f, 0.45f, 1)});
  } else if (name == "Dog") {
    const vec4 fur(0.72f, 0.52f, 0.32f, 1.0f), ear(0.45f, 0.30f, 0.18f, 1.0f);
    // The ears come before the head, which hides their inner parts.
    l.push_back({ellipse({-0.72f, 0.2f}, {0.22f, 0.5f}), ear});
    l.push_back({ellipse({0.72f, 0.2f}, {0.22f, 0.5f}), ear});
    l.push_back({circle({0, 0}, 0.75f), fur});
    dotEyes(l);
    l.push_back({ellipse({0, -0.2f}, {0.16f, 0.11f}), INK});
    l.push_back({ellipse({0, -0.48f}, {0.1f, 0.12f}), PINK});
  } else if (name == "Run") {
    const vec4 body(0.30f, 0.45f, 0.85f, 1.0f);
    l.push_back({circle({0.25f, 0.65f}, 0.17f), body});
    l.push_back({stroke({0.15f, 0.42f}, {-0.05f, -0.1f}, 0.09f), body});
    l.push_back({stroke({0.1f, 0.3f}, {0.5f, 0.1f}, 0.07f), body});
    l.push_back({stroke({0.1f, 0.3f}, {-0.3f, 0.35f}, 0.07f), body});
    l.push_back({stroke({-0.05f, -0.1f}, {0.35f, -0.45f}, 0.08f), body});
    l.push_back({stroke({-0.05f, -0.1f}, {-0.45f, -0.6f}, 0.08f), body});
    for (float y : {0.3f, 0.0f, -0.3f}) l.push_back({stroke({-0.9f, y}, {-0.6f, y}, 0.03f), INK});
  } else if (name == "Soccer") {
    l.push_back({circle({0, 0}, 0.9f), INK});
    l.push_back({circle({0, 0}, 0.85f), WHITE});
    l.push_back({star({0, 0}, 0.32f), INK});
    for (int i = 0; i < 5; ++i) {
      const float a = 1.5708f + float(i) * 1.2566f;
      // Five spots 72 degrees apart, starting at the top. They reach 0.78 + 0.16 = 0.94, past the
      // ball's 0.9 radius, so the transparent ring below has to stay the last layer.
      l.push_back({circle({0.78f * std::cos(a), 0.78f * std::sin(a)}, 0.16f), INK});
    }
    l.push_back(
        {minus(circle({0, 0}, 1.2f), circle({0, 0}, 0.9f)), vec4(0, 0, 0, 0)});  // trims the rim
  } else if (name == "Fire") {
    l.push_back({circle({0, -0.35f}, 0.55f), vec4(0.95f, 0.35f, 0.10f, 1)});
    l.push_back(
        {triangle({-0.52f, -0.2f}, {0.52f, -0.2f}, {0.05f, 0.92f}), vec4(0.95f, 0.35f, 0.10f, 1)});
    l.push_back({circle({0, -0.45f}, 0.3f), vec4(1.0f, 0.8f, 0.2f, 1)});
    l.push_back(
        {triangle({-0.28f, -0.4f}, {0.28f, -0.4f}, {0.0f, 0.3f}), vec4(1.0f, 0.8f, 0.2f, 1)});
  } else if (name == "StarEyes") {
    face(l);
    l.push_back({star({-0.32f, 0.22f}, 0.22f), RED});
    l.push_back({star({0.32f, 0.22f}, 0.22f), RED});
    smile(l, 0.5f);
  } else if (name == "Ring") {
    const vec4 gold(0.95f, 0.75f, 0.20f, 1.0f), gem(0.70f, 0.90f, 1.0f, 1.0f);
    l.push_back({minus(circle({0, -0.25f}, 0.6f), circle({0, -0.25f}, 0.45f)), gold});
    // Two triangles share the edge at y = 0.35, the top of the band, and form the gem.
    l.push_back({triangle({-0.28f, 0.35f}, {0.28f, 0.35f}, {0, 0.05f}), gem});
    l.push_back({triangle({-0.28f, 0.35f}, {0.28f, 0.35f}, {0, 0.62f}), gem});
  }
  return l;
}

}  // namespace

const std::vector<std::string>& emojiNames() {
  // Built once on the first call, so the returned reference stays valid for later callers.
  static const std::vector<std::string> names = {
      "Scared",          "Angry",         "Hearts",  "Happy",  "HeartsBlowKiss",
      "LaughHard",       "AngrySwearing", "Content", "Sleep",  "Crying",
      "ExclamationMark", "IceCream",      "Heart",   "Shhh",   "SadTear",
      "BrokenHeart",     "Dog",           "Run",     "Soccer", "Fire",
      "StarEyes",        "Ring"};
  return names;
}

platform::ImageData paintEmoji(const std::string& name, int size) {
  const std::vector<Layer> layers = layersFor(name);
  // An unknown name or a size of zero or less gives a default-constructed image, not an error.
  if (layers.empty() || size <= 0) return platform::ImageData();
  platform::ImageData out(size, size, 4, 0);
  constexpr int SAMPLES = 4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      vec4 sum(0.0f);
      for (int sy = 0; sy < SAMPLES; ++sy) {
        for (int sx = 0; sx < SAMPLES; ++sx) {
          // Samples sit at the centres of a 4 by 4 grid in the pixel, mapped to -1..1. With size
          // 64 the first x is 0.125 / 64 * 2 - 1, about -0.996. Row 0 takes the lowest y of the
          // picture.
          const vec2 p((float(x) + (float(sx) + 0.5f) / SAMPLES) / float(size) * 2.0f - 1.0f,
                       (float(y) + (float(sy) + 0.5f) / SAMPLES) / float(size) * 2.0f - 1.0f);
          vec4 c(0.0f);
          for (const Layer& layer : layers) {
            // No early exit: the last layer containing the point must win.
            if (layer.inside(p)) c = layer.color;
          }
          // Weighting by alpha keeps empty samples from darkening an edge. If 4 of 16 samples are
          // opaque red, the average is a quarter of red with alpha 0.25, and the division below
          // restores full red at that alpha.
          sum += vec4(glm::vec3(c) * c.w, c.w);
        }
      }
      sum /= float(SAMPLES * SAMPLES);
      // Back from premultiplied: the edges keep their colour and fade out.
      const vec4 color = sum.w > 0.0f ? vec4(glm::vec3(sum) / sum.w, sum.w) : vec4(0.0f);
      out.setPixel(x, y, color);
    }
  }
  return out;
}

}  // namespace authoring
