/*
 * Builds two skinned humanoid characters from numbers alone and writes them as .glb files, with a
 * JSON animator controller for their clips. writeBundledCharacters() drives it: makeMannequin()
 * places the joints, fills a MeshBuilder with tubes, an ellipsoid head and flat face discs, then
 * adds skin data, blend shapes and the clips from makeClips(). The Bone order ties this together,
 * since names, parents, skin joints and scene nodes are indexed by it. The geometry has to be
 * complete before blend shapes are added, because shapes store vertex indices and offsets from the
 * finished rest positions.
 */
#include "authoring/CharacterGenerator.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>

#include "authoring/GltfWriter.h"
#include "platform/anim/AnimAssetError.h"
#include "platform/anim/GltfImporter.h"

namespace platform {

namespace {

constexpr float PI = glm::pi<float>();

// Indexed by Bone, so a name added or moved here needs the same change in the enum and in PARENT.
// Clip tracks find their bones by these names, and the controller JSON repeats the hips' name as
// its root motion bone.
const char* const BONES[] = {
    "mixamorig:Hips",        "mixamorig:Spine",        "mixamorig:Spine1",
    "mixamorig:Spine2",      "mixamorig:Neck",         "mixamorig:Head",
    "mixamorig:HeadTop_End", "mixamorig:LeftShoulder", "mixamorig:LeftArm",
    "mixamorig:LeftForeArm", "mixamorig:LeftHand",     "mixamorig:RightShoulder",
    "mixamorig:RightArm",    "mixamorig:RightForeArm", "mixamorig:RightHand",
    "mixamorig:LeftUpLeg",   "mixamorig:LeftLeg",      "mixamorig:LeftFoot",
    "mixamorig:LeftToeBase", "mixamorig:RightUpLeg",   "mixamorig:RightLeg",
    "mixamorig:RightFoot",   "mixamorig:RightToeBase"};

// The order carries meaning. Left and right limbs are laid out alike, so a left bone plus 4
// (R_SHOULDER - L_SHOULDER or R_UPLEG - L_UPLEG) is its right twin, and makeClips() reaches the
// lower leg and foot as upper leg plus 1 and plus 2. Parents come before their children because
// makeMannequin() links each bone to a node that already exists.
enum Bone {
  HIPS,
  SPINE,
  SPINE1,
  SPINE2,
  NECK,
  HEAD,
  HEAD_TOP,
  L_SHOULDER,
  L_ARM,
  L_FOREARM,
  L_HAND,
  R_SHOULDER,
  R_ARM,
  R_FOREARM,
  R_HAND,
  L_UPLEG,
  L_LEG,
  L_FOOT,
  L_TOE,
  R_UPLEG,
  R_LEG,
  R_FOOT,
  R_TOE,
  BONE_COUNT
};

// Holds the parent of the bone at each index, with -1 marking the hips as the top of the rig.
// Entry 9, L_FOREARM, holds L_ARM, for example.
const int PARENT[BONE_COUNT] = {-1,         HIPS,   SPINE,      SPINE1, SPINE2,    NECK,
                                HEAD,       SPINE2, L_SHOULDER, L_ARM,  L_FOREARM, SPINE2,
                                R_SHOULDER, R_ARM,  R_FOREARM,  HIPS,   L_UPLEG,   L_LEG,
                                L_FOOT,     HIPS,   R_UPLEG,    R_LEG,  R_FOOT};

// Eases from 0 to 1 with zero slope at both ends, so falloffs built on it start and stop without a
// visible edge. Input outside 0..1 is clamped: -2 gives 0, 0.25 gives about 0.156, 0.5 gives 0.5.
float smooth01(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

// The axis may have any length except zero, which cannot be normalised.
glm::quat axisAngle(const glm::vec3& axis, float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// Collects vertices with their skin weights and keeps every triangle wound so that
// cross(b - a, c - a) points into the surface, the order our renderer treats as front-facing.
struct MeshBuilder {
  MeshData mesh;
  std::vector<glm::vec3> outward;  // intended outward normal per vertex

  // Appends one entry to each per-vertex array, so the arrays stay the same length and the
  // returned index is valid in all of them. w1 is the share of bone b1, and b0 takes the rest.
  uint32_t vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv, int b0, int b1 = 0,
                  float w1 = 0.0f) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(glm::normalize(n));
    mesh.uvs.push_back(uv);
    // A blend of a bone with itself collapses to one full weight. This happens in the torso, whose
    // first two chain points both belong to the hips.
    if (w1 <= 0.0f || b1 == b0) {
      mesh.skin.joints.emplace_back(uint16_t(b0), 0, 0, 0);
      mesh.skin.weights.emplace_back(1.0f, 0.0f, 0.0f, 0.0f);
    } else {
      mesh.skin.joints.emplace_back(uint16_t(b0), uint16_t(b1), 0, 0);
      mesh.skin.weights.emplace_back(1.0f - w1, w1, 0.0f, 0.0f);
    }
    outward.push_back(n);
    return uint32_t(mesh.positions.size() - 1);
  }

  // Callers may pass the corners in either order, because the winding is settled here from the
  // vertices' outward normals. With corners (0,0,0), (1,0,0), (0,1,0) and normals along +z, the
  // cross product is +z, so b and c swap and it turns to -z.
  void triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& p = mesh.positions;
    const glm::vec3 cr = glm::cross(p[b] - p[a], p[c] - p[a]);
    const glm::vec3 out = outward[a] + outward[b] + outward[c];
    if (glm::dot(cr, out) > 0.0f) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }

  // The corners must go round the outline, since the split runs along the a-c diagonal. Each half
  // fixes its own winding.
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }
};

// A point of a limb or torso chain: where it is, its cross-section radii (x-ish, z-ish), and
// the bone that moves the segment starting here.
struct ChainPoint {
  glm::vec3 position;
  glm::vec2 radius;
  // Read only where a segment starts, so the bone given to a chain's last point has no effect.
  int bone;
};

// A smooth tube through the chain with rounded ends. Skin weights cross-fade between the two
// bones of each interior joint over `blend` units, so bends stay smooth instead of creasing.
void addTube(MeshBuilder& mb, const std::vector<ChainPoint>& chain, int sides, float step,
             float blend, const glm::vec3& sideHint) {
  // Distance along the chain at each point. The chain needs at least two points, as ringAt()
  // always reads the pair at k and k + 1.
  std::vector<float> arc(chain.size(), 0.0f);
  for (size_t i = 1; i < chain.size(); ++i) {
    arc[i] = arc[i - 1] + glm::length(chain[i].position - chain[i - 1].position);
  }
  const float total = arc.back();
  struct Ring {
    glm::vec3 center, tangent;
    glm::vec2 radius;
    int b0, b1;
    float w1;
  };
  std::vector<Ring> rings;
  // Samples the chain at distance s: finds the segment holding s, then interpolates its centre
  // linearly and its radius with easing, so the thickness has no kink at a joint.
  auto ringAt = [&](float s) {
    size_t k = 0;
    while (k + 2 < chain.size() && s > arc[k + 1]) ++k;
    // The floor avoids a division by zero when two chain points coincide.
    const float segLen = std::max(arc[k + 1] - arc[k], 1e-6f);
    const float t = std::clamp((s - arc[k]) / segLen, 0.0f, 1.0f);
    Ring r;
    r.center = glm::mix(chain[k].position, chain[k + 1].position, t);
    r.tangent = glm::normalize(chain[k + 1].position - chain[k].position);
    const float ts = smooth01(t);
    r.radius = glm::mix(chain[k].radius, chain[k + 1].radius, ts);
    r.b0 = chain[k].bone;
    r.b1 = r.b0;
    r.w1 = 0.0f;
    // Nearest interior joint decides the blend.
    for (size_t j = 1; j + 1 < chain.size(); ++j) {
      // Signed distance from joint j in units of `blend`: -1 where the cross-fade begins, 0 at the
      // joint, 1 where it ends. If the ranges of two joints overlap, the later one overwrites the
      // earlier.
      const float u = (s - arc[j]) / blend;
      if (std::abs(u) < 1.0f) {
        r.b0 = chain[j - 1].bone;
        r.b1 = chain[j].bone;
        // Half and half exactly at the joint. At u = -1 the weight is all on the bone before it
        // and at u = 1 all on the bone after it, which matches what the rings outside the range
        // get.
        r.w1 = smooth01((u + 1.0f) * 0.5f);
      }
    }
    return r;
  };
  // Rounding up keeps the spacing at or below `step`, with a ring exactly on each end. A chain
  // 0.40 long with step 0.03 gives 14 + 1 = 15 rings, about 0.0286 apart.
  const int count = std::max(2, int(std::ceil(total / step)) + 1);
  for (int i = 0; i < count; ++i) rings.push_back(ringAt(total * float(i) / float(count - 1)));
  // Smooth tangents so rings at joints tilt halfway between the two segments.
  for (size_t i = 0; i < rings.size(); ++i) {
    const glm::vec3 a = rings[i > 0 ? i - 1 : i].center;
    const glm::vec3 b = rings[i + 1 < rings.size() ? i + 1 : i].center;
    // Rings whose neighbours coincide keep the tangent of their segment, since a zero vector has
    // no direction.
    if (glm::length(b - a) > 1e-6f) rings[i].tangent = glm::normalize(b - a);
  }

  // Drop the part of the hint that runs along the tube, leaving a direction within the ring's
  // plane. Callers pick a hint that lies across the chain: X for the upright torso and the
  // forward-pointing feet, Z for arms and legs.
  glm::vec3 u = sideHint - rings[0].tangent * glm::dot(sideHint, rings[0].tangent);
  if (glm::length(u) < 1e-4f) u = glm::vec3(0, 0, 1);
  u = glm::normalize(u);
  std::vector<std::vector<uint32_t>> ids;
  // Adds one ring of `sides` vertices and records their ids. It updates the shared `u` as it goes,
  // so rings must be emitted in order from start to end or the seam would twist.
  auto emitRing = [&](const glm::vec3& c, const glm::vec3& t, const glm::vec2& rad, float v, int b0,
                      int b1, float w1, float normalTilt) {
    u = glm::normalize(u - t * glm::dot(u, t));  // parallel transport keeps the seam straight
    const glm::vec3 w = glm::cross(t, u);
    std::vector<uint32_t> ring;
    for (int j = 0; j < sides; ++j) {
      const float a = 2.0f * PI * float(j) / float(sides);
      const glm::vec3 dir = u * std::cos(a) * rad.y + w * std::sin(a) * rad.x;
      const glm::vec3 n = glm::normalize(glm::normalize(dir) + t * normalTilt);
      ring.push_back(mb.vertex(c + dir, n, {float(j) / float(sides), v}, b0, b1, w1));
    }
    ids.push_back(std::move(ring));
  };
  // Start cap, the body, end cap: the caps are quarter circles that close onto a pole.
  const int capRings = 3;
  // These references point into `rings`, which must not grow from here on.
  const Ring& first = rings.front();
  const float startR = std::max(first.radius.x, first.radius.y);
  const uint32_t startPole = mb.vertex(first.center - first.tangent * startR, -first.tangent,
                                       {0.5f, 0.0f}, first.b0, first.b1, first.w1);
  for (int c = 1; c <= capRings; ++c) {
    // The three rings sit at 22.5, 45 and 67.5 degrees. The first lies 0.92 of the radius out from
    // the end with 0.38 of its width, and the cosine also tilts the normals toward the pole, so
    // shading runs smoothly round the cap.
    const float a = 0.5f * PI * float(c) / float(capRings + 1);
    emitRing(first.center - first.tangent * (startR * std::cos(a)), first.tangent,
             first.radius * std::sin(a), 0.0f, first.b0, first.b1, first.w1, -std::cos(a));
  }
  for (const Ring& r : rings) emitRing(r.center, r.tangent, r.radius, 0.1f, r.b0, r.b1, r.w1, 0.0f);
  const Ring& last = rings.back();
  const float endR = std::max(last.radius.x, last.radius.y);
  // Counts down so that the end cap runs from wide to narrow, continuing the ring order of the
  // body.
  for (int c = capRings; c >= 1; --c) {
    const float a = 0.5f * PI * float(c) / float(capRings + 1);
    emitRing(last.center + last.tangent * (endR * std::cos(a)), last.tangent,
             last.radius * std::sin(a), 1.0f, last.b0, last.b1, last.w1, std::cos(a));
  }
  const uint32_t endPole = mb.vertex(last.center + last.tangent * endR, last.tangent, {0.5f, 1.0f},
                                     last.b0, last.b1, last.w1);
  // Join the two poles to the outermost rings and each ring to the next. The modulo closes the
  // loop, so the last side shares the vertices of side 0.
  for (int j = 0; j < sides; ++j) {
    const int k = (j + 1) % sides;
    mb.triangle(startPole, ids.front()[size_t(j)], ids.front()[size_t(k)]);
    mb.triangle(endPole, ids.back()[size_t(j)], ids.back()[size_t(k)]);
    for (size_t r = 0; r + 1 < ids.size(); ++r) {
      mb.quad(ids[r][size_t(j)], ids[r + 1][size_t(j)], ids[r + 1][size_t(k)], ids[r][size_t(k)]);
    }
  }
}

// An axis-aligned ellipsoid that carries the skull and serves as the surface on which face
// features are placed and moved.
struct Head {
  glm::vec3 center;
  glm::vec3 radii;
  // Point on the front of the head above (x, y), lifted by `lift` along the normal.
  glm::vec3 surface(float x, float y, float lift) const {
    // x is measured from the head's centre but y is a height in model space. Callers have to keep
    // to this mix.
    const float dx = x / radii.x, dy = (y - center.y) / radii.y;
    // Points beyond the outline would make the root negative; the clamp puts them at the depth of
    // the centre instead.
    const float dz = std::sqrt(std::max(0.0f, 1.0f - dx * dx - dy * dy));
    const glm::vec3 p(center.x + x, y, center.z + radii.z * dz);
    return p + normal(p) * lift;
  }
  // The gradient of the ellipsoid equation. Dividing by the squared radii is what makes it
  // perpendicular to a stretched surface, which the plain direction from the centre would not be.
  glm::vec3 normal(const glm::vec3& p) const {
    const glm::vec3 d = p - center;
    return glm::normalize(
        glm::vec3(d.x / (radii.x * radii.x), d.y / (radii.y * radii.y), d.z / (radii.z * radii.z)));
  }
};

// Lays out latitude rows from top to bottom with a single vertex at each pole: 17 rows of 28 plus
// 2 poles, 478 vertices in all.
void addEllipsoid(MeshBuilder& mb, const Head& h, int bone) {
  const int slices = 28, stacks = 18;
  std::vector<std::vector<uint32_t>> ids;
  for (int i = 0; i <= stacks; ++i) {
    const float phi = PI * float(i) / float(stacks);  // 0 at the top
    std::vector<uint32_t> row;
    const int n = (i == 0 || i == stacks) ? 1 : slices;
    for (int j = 0; j < n; ++j) {
      const float th = 2.0f * PI * float(j) / float(slices);
      const glm::vec3 unit(std::sin(phi) * std::sin(th), std::cos(phi),
                           std::sin(phi) * std::cos(th));
      const glm::vec3 p = h.center + unit * h.radii;
      row.push_back(
          mb.vertex(p, h.normal(p), {float(j) / float(slices), float(i) / float(stacks)}, bone));
    }
    ids.push_back(std::move(row));
  }
  for (int i = 0; i < stacks; ++i) {
    for (int j = 0; j < slices; ++j) {
      const int k = (j + 1) % slices;
      // The first and last stacks meet a pole, so they take one triangle per slice where the
      // others take a quad.
      if (i == 0) {
        mb.triangle(ids[0][0], ids[1][size_t(j)], ids[1][size_t(k)]);
      } else if (i == stacks - 1) {
        mb.triangle(ids[size_t(stacks)][0], ids[size_t(i)][size_t(j)], ids[size_t(i)][size_t(k)]);
      } else {
        mb.quad(ids[size_t(i)][size_t(j)], ids[size_t(i + 1)][size_t(j)],
                ids[size_t(i + 1)][size_t(k)], ids[size_t(i)][size_t(k)]);
      }
    }
  }
}

// A flat ellipse hugging the face; returns its vertex ids (centre first, then the rim).
std::vector<uint32_t> addFaceDisc(MeshBuilder& mb, const Head& h, glm::vec2 at, glm::vec2 radii,
                                  int bone) {
  // discDelta() in makeMannequin() divides the circle by the same 20, so the two have to change
  // together.
  const int rim = 20;
  std::vector<uint32_t> ids;
  // The small lift keeps the disc in front of the head's own triangles, which would otherwise
  // cover or flicker through it.
  const glm::vec3 c = h.surface(at.x, at.y, 0.003f);
  ids.push_back(mb.vertex(c, h.normal(c), {0.5f, 0.5f}, bone));
  for (int j = 0; j < rim; ++j) {
    const float a = 2.0f * PI * float(j) / float(rim);
    const glm::vec3 p =
        h.surface(at.x + radii.x * std::cos(a), at.y + radii.y * std::sin(a), 0.003f);
    ids.push_back(
        mb.vertex(p, h.normal(p), {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}, bone));
  }
  for (int j = 0; j < rim; ++j) {
    mb.triangle(ids[0], ids[size_t(1 + j)], ids[size_t(1 + (j + 1) % rim)]);
  }
  return ids;
}

// Moves a face-disc vertex within the face plane and keeps it on the head surface.
glm::vec3 faceDelta(const Head& h, const glm::vec3& p, glm::vec2 move) {
  // Turns the position back into the coordinates surface() expects, x relative to the head and y
  // absolute, then projects the moved point onto the head again so it follows the curve.
  const glm::vec3 moved = h.surface(p.x - h.center.x + move.x, p.y + move.y, 0.003f);
  return moved - p;
}

// Calls `delta` for each vertex at once and stores the non-zero offsets with their indices.
// Because it runs immediately, the callbacks may capture locals by reference.
void addShape(MeshData& mesh, const std::string& name,
              const std::function<glm::vec3(uint32_t, const glm::vec3&)>& delta) {
  BlendShape s;
  s.name = name;
  for (uint32_t v = 0; v < mesh.positions.size(); ++v) {
    const glm::vec3 d = delta(v, mesh.positions[v]);
    // A squared length below 1e-14 means a move shorter than 1e-7, which is left out to keep the
    // shape sparse.
    if (glm::dot(d, d) < 1e-14f) continue;
    s.vertices.push_back(v);
    s.deltaPositions.push_back(d);
  }
  mesh.blendShapes.push_back(std::move(s));
}

// Keyframes of one bone sampled from a function of time.
void addRotationTrack(AnimationClip& clip, const std::string& bone, float length, int keys,
                      const std::function<glm::quat(float)>& f) {
  // `keys` counts intervals, so keys + 1 samples are stored, including both ends. A track is
  // appended without looking for an existing one, so call this once per bone and before
  // addTranslationTrack() for the same bone.
  BoneTrack t;
  t.bone = bone;
  for (int k = 0; k <= keys; ++k) {
    const float time = length * float(k) / float(keys);
    t.rotation.times.push_back(time);
    t.rotation.values.push_back(f(time));
  }
  clip.tracks.push_back(std::move(t));
}

// Finds the bone's track or appends an empty one. The reference is good only until another track
// is added to the clip.
BoneTrack& trackFor(AnimationClip& clip, const std::string& bone) {
  const int i = clip.findTrack(bone);
  if (i >= 0) return clip.tracks[size_t(i)];
  clip.tracks.push_back(BoneTrack{bone, {}, {}, {}});
  return clip.tracks.back();
}

void addTranslationTrack(AnimationClip& clip, const std::string& bone, float length, int keys,
                         const std::function<glm::vec3(float)>& f) {
  BoneTrack& t = trackFor(clip, bone);
  for (int k = 0; k <= keys; ++k) {
    const float time = length * float(k) / float(keys);
    t.translation.times.push_back(time);
    t.translation.values.push_back(f(time));
  }
}

const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

// Rotations are written relative to the T-pose, so arms need large angles just to hang down.
// hipsRest is the scaled rest position of the hips, and translation keys are built as full
// positions around it.
std::vector<AnimationClip> makeClips(const glm::vec3& hipsRest) {
  std::vector<AnimationClip> clips;
  const float TAU = 2.0f * PI;
  {
    AnimationClip idle;
    idle.name = "idle";
    const float L = 3.0f;
    // One whole cycle per clip, so the first and last keys agree and the loop closes without a
    // jump. The phase sets body parts slightly out of step.
    auto wave = [&](float t, float phase) { return std::sin(TAU * t / L + phase); };
    // The left arm points to -x in the bind pose, so a positive turn about z lowers it, while the
    // right arm needs the opposite sign. At 72 degrees an arm hangs 18 degrees short of vertical.
    addRotationTrack(idle, BONES[L_ARM], L, 24,
                     [&](float t) { return axisAngle(Z, 72.0f + 2.0f * wave(t, 0)); });
    addRotationTrack(idle, BONES[R_ARM], L, 24,
                     [&](float t) { return axisAngle(Z, -72.0f - 2.0f * wave(t, 0)); });
    // Forearms swing forward of the upper arms and a little in toward the body, so the elbows
    // bend back and slightly out as real ones do, and a dragged hand folds the arm that way.
    addRotationTrack(idle, BONES[L_FOREARM], L, 24, [&](float t) {
      return axisAngle(Y, 14.0f + 2.0f * wave(t, 1)) * axisAngle(Z, 10.0f);
    });
    addRotationTrack(idle, BONES[R_FOREARM], L, 24, [&](float t) {
      return axisAngle(Y, -14.0f - 2.0f * wave(t, 1)) * axisAngle(Z, -10.0f);
    });
    addRotationTrack(idle, BONES[SPINE1], L, 24,
                     [&](float t) { return axisAngle(X, 2.0f * wave(t, 0)); });
    addRotationTrack(idle, BONES[HEAD], L, 24,
                     [&](float t) { return axisAngle(Y, 4.0f * wave(t, 2)); });
    // Knees soft and forward, feet flat: the legs stand clearly short of straight, so they keep a
    // bend side and a pinned foot leaves the knee where it is. The hips sink by what the bend
    // takes and bob less than the bend leaves, so the feet stay on the floor.
    const float knee = 5.0f;
    // 0.83 is the drop from upper leg joint to foot joint (0.91 - 0.08) and 0.95 the hips' height
    // in makeMannequin(). The ratio recovers the leg length at the model's scale and must follow
    // if those joints move.
    const float legLength = hipsRest.y * (0.83f / 0.95f);
    // Both leg segments lean by the knee angle, so the leg loses 1 - cos of its length. For a
    // height of 1.7 that is 0.83 * 0.0038, about 0.003.
    const float sink = legLength * (1.0f - std::cos(glm::radians(knee)));
    for (int leg : {L_UPLEG, R_UPLEG}) {
      // Thigh -5, shin +10 and foot -5 degrees add up to zero, which keeps the sole level. The
      // pose is constant, so one interval is enough.
      addRotationTrack(idle, BONES[leg], L, 1, [&](float) { return axisAngle(X, -knee); });
      addRotationTrack(idle, BONES[leg + 1], L, 1,
                       [&](float) { return axisAngle(X, 2.0f * knee); });
      addRotationTrack(idle, BONES[leg + 2], L, 1, [&](float) { return axisAngle(X, -knee); });
    }
    addTranslationTrack(idle, BONES[HIPS], L, 24, [&](float t) {
      // The offset stays between -1.4 and -0.6 times the sink, so the hips never rise to their
      // rest height, where the legs would be straight.
      return hipsRest + glm::vec3(0, -sink + 0.4f * sink * wave(t, 0), 0);
    });
    idle.updateLength();
    clips.push_back(std::move(idle));
  }
  {
    AnimationClip w;
    w.name = "wave";
    const float L = 2.0f;
    addRotationTrack(w, BONES[L_ARM], L, 16, [&](float) { return axisAngle(Z, 72.0f); });
    addRotationTrack(w, BONES[R_ARM], L, 16, [&](float t) {
      // Rises over the first 0.3 s, holds at 1 and falls over the last 0.3 s. The arm goes from
      // -72 to 68 degrees and back, starting and ending near the idle pose; at t = 0.15 the factor
      // is 0.5 and the angle -2.
      const float up = std::min(1.0f, t / 0.3f) * std::min(1.0f, (L - t) / 0.3f);
      return axisAngle(Z, -72.0f + 140.0f * smooth01(up));
    });
    addRotationTrack(w, BONES[R_FOREARM], L, 32, [&](float t) {
      // Four swings in the two seconds, between -5 and 45 degrees. The 32 intervals give eight per
      // swing, enough to keep its shape.
      return axisAngle(Z, 20.0f + 25.0f * std::sin(TAU * t / 0.5f));
    });
    // Half a sine wave, so the head starts and ends upright and tilts furthest, 6 degrees, in the
    // middle.
    addRotationTrack(w, BONES[HEAD], L, 16,
                     [&](float t) { return axisAngle(Z, -6.0f * std::sin(PI * t / L)); });
    w.updateLength();
    clips.push_back(std::move(w));
  }
  {
    AnimationClip d;
    d.name = "dance";
    const float L = 2.0f;
    const int K = 30;
    auto beat = [&](float t) { return std::sin(TAU * 2.0f * t / L); };  // two beats per loop
    auto sway = [&](float t) { return std::sin(TAU * t / L); };
    // Runs from 0 to 1 and back twice per loop and never goes negative, so the knees driven by it
    // bend one way only.
    auto bob = [&](float t) { return 0.5f - 0.5f * std::cos(TAU * 2.0f * t / L); };
    // The hips drop on the same curve that bends the legs, so the body dips with the knees.
    addTranslationTrack(d, BONES[HIPS], L, K,
                        [&](float t) { return hipsRest + glm::vec3(0, -0.05f * bob(t), 0); });
    addRotationTrack(d, BONES[SPINE], L, K, [&](float t) { return axisAngle(Y, 15.0f * sway(t)); });
    addRotationTrack(d, BONES[SPINE2], L, K, [&](float t) { return axisAngle(Z, 6.0f * beat(t)); });
    addRotationTrack(d, BONES[HEAD], L, K, [&](float t) { return axisAngle(Z, -8.0f * beat(t)); });
    // Both arms add the same signed swing, so one rises as the other falls. At t = 0.25 the beat
    // is 1: the left arm is at 65 degrees, lowered, and the right at 25, raised.
    addRotationTrack(d, BONES[L_ARM], L, K,
                     [&](float t) { return axisAngle(Z, 20.0f + 45.0f * beat(t)); });
    addRotationTrack(d, BONES[R_ARM], L, K,
                     [&](float t) { return axisAngle(Z, -20.0f + 45.0f * beat(t)); });
    addRotationTrack(d, BONES[L_FOREARM], L, K,
                     [&](float t) { return axisAngle(Y, -40.0f - 30.0f * bob(t)); });
    addRotationTrack(d, BONES[R_FOREARM], L, K,
                     [&](float t) { return axisAngle(Y, 40.0f + 30.0f * bob(t)); });
    // As in idle, thigh, shin and foot angles cancel: -18, +36 and -18 degrees at the deepest
    // point.
    addRotationTrack(d, BONES[L_UPLEG], L, K,
                     [&](float t) { return axisAngle(X, -18.0f * bob(t)); });
    addRotationTrack(d, BONES[R_UPLEG], L, K,
                     [&](float t) { return axisAngle(X, -18.0f * bob(t)); });
    addRotationTrack(d, BONES[L_LEG], L, K, [&](float t) { return axisAngle(X, 36.0f * bob(t)); });
    addRotationTrack(d, BONES[R_LEG], L, K, [&](float t) { return axisAngle(X, 36.0f * bob(t)); });
    addRotationTrack(d, BONES[L_FOOT], L, K,
                     [&](float t) { return axisAngle(X, -18.0f * bob(t)); });
    addRotationTrack(d, BONES[R_FOOT], L, K,
                     [&](float t) { return axisAngle(X, -18.0f * bob(t)); });
    d.updateLength();
    clips.push_back(std::move(d));
  }
  return clips;
}

}  // namespace

// Built on first use and shared afterwards. Names come in Bone order, so an index here is also a
// skin joint index of the mannequin.
const std::vector<std::string>& humanoidBoneNames() {
  static const std::vector<std::string> names(std::begin(BONES), std::end(BONES));
  return names;
}

// Works in a fixed order: joints, nodes, body geometry, face geometry, skin, blend shapes,
// materials and clips. Later steps use index ranges noted by earlier ones, so new geometry has to
// go on the correct side of those marks.
ModelData makeMannequin(const MannequinStyle& style) {
  // The proportions below are for a figure 1.7 tall. A height of 1.62 gives s of about 0.953,
  // which puts the hips at 0.905 instead of 0.95.
  const float s = style.height / 1.7f;
  const float g = style.girth;
  const float sw = style.shoulderWidth;
  // Bind-pose joint positions in world space: a T-pose, facing +z, character's left at -x.
  glm::vec3 at[BONE_COUNT];
  at[HIPS] = {0, 0.95f, 0};
  at[SPINE] = {0, 1.05f, 0};
  at[SPINE1] = {0, 1.17f, 0};
  at[SPINE2] = {0, 1.29f, 0};
  at[NECK] = {0, 1.45f, 0};
  at[HEAD] = {0, 1.53f, 0.01f};
  at[HEAD_TOP] = {0, 1.70f, 0.01f};
  for (int side = 0; side < 2; ++side) {
    const float sx = side == 0 ? -1.0f : 1.0f;  // left, then right
    const int o = side == 0 ? 0 : R_SHOULDER - L_SHOULDER;
    at[L_SHOULDER + o] = {sx * 0.06f * sw, 1.40f, 0};
    at[L_ARM + o] = {sx * 0.19f * sw, 1.40f, 0};
    // Shoulder width moves the whole arm outward but leaves its length alone: 0.27 from shoulder
    // to elbow and 0.25 from elbow to wrist, before scaling.
    at[L_FOREARM + o] = {sx * (0.19f * sw + 0.27f), 1.40f, 0};
    at[L_HAND + o] = {sx * (0.19f * sw + 0.52f), 1.40f, 0};
    const int lo = side == 0 ? 0 : R_UPLEG - L_UPLEG;
    at[L_UPLEG + lo] = {sx * 0.09f * sw, 0.91f, 0};
    at[L_LEG + lo] = {sx * 0.09f * sw, 0.50f, 0.005f};
    at[L_FOOT + lo] = {sx * 0.09f * sw, 0.08f, -0.01f};
    at[L_TOE + lo] = {sx * 0.09f * sw, 0.025f, 0.12f};
  }
  // From here on `at` is in final units, so any further offset added to a joint has to be
  // multiplied by s itself.
  for (glm::vec3& p : at) p *= s;

  ModelData model;
  model.sourceName = style.name;
  // Node 0 is the character root, node 1 the mesh, then the bones in rig order.
  model.nodes.push_back(ModelNode{style.name, -1, {}, {}, -1});
  model.nodes.push_back(ModelNode{"Body", 0, {}, {}, 0});
  model.nodes[0].children.push_back(1);
  model.roots = {0};
  for (int b = 0; b < BONE_COUNT; ++b) {
    ModelNode n;
    n.name = BONES[b];
    // Bones start at node 2, hence the shift; the hips hang from the character root. L_FOREARM is
    // bone 9, so it becomes node 11 under node 10.
    const int parentNode = PARENT[b] < 0 ? 0 : PARENT[b] + 2;
    n.parent = parentNode;
    // Bones have no rotation in the bind pose, so the difference of two world positions is already
    // the local translation.
    n.local.translation = at[b] - (PARENT[b] < 0 ? glm::vec3(0.0f) : at[PARENT[b]]);
    model.nodes.push_back(n);
    model.nodes[size_t(parentNode)].children.push_back(b + 2);
  }

  MeshBuilder mb;
  mb.mesh.name = "Body";
  const float step = 0.03f * s;
  // Torso: hips up to the neck, elliptic.
  addTube(mb,
          {{at[HIPS] + glm::vec3(0, -0.10f * s, 0), glm::vec2(0.14f, 0.10f) * g * s, HIPS},
           {at[HIPS], glm::vec2(0.155f, 0.11f) * g * s, HIPS},
           {at[SPINE], glm::vec2(0.145f, 0.105f) * g * s, SPINE},
           {at[SPINE1], glm::vec2(0.15f, 0.105f) * g * s, SPINE1},
           {at[SPINE2], glm::vec2(0.17f * sw, 0.11f) * g * s, SPINE2},
           {at[NECK] - glm::vec3(0, 0.05f * s, 0), glm::vec2(0.12f * sw, 0.09f) * g * s, SPINE2},
           {at[NECK], glm::vec2(0.05f, 0.05f) * g * s, NECK},
           {at[HEAD] + glm::vec3(0, 0.02f * s, 0), glm::vec2(0.045f, 0.045f) * g * s, NECK}},
          24, step, 0.05f * s, X);
  for (int side = 0; side < 2; ++side) {
    const int o = side == 0 ? 0 : R_SHOULDER - L_SHOULDER;
    const float sx = side == 0 ? -1.0f : 1.0f;
    // Runs from inside the torso to a hand tip 0.14 past the wrist. The rig has no finger bones,
    // so the whole hand follows one bone. Limbs only overlap the torso and share no vertices with
    // it.
    addTube(mb,
            {{at[L_SHOULDER + o], glm::vec2(0.055f) * g * s, L_SHOULDER + o},
             {at[L_ARM + o], glm::vec2(0.055f) * g * s, L_ARM + o},
             {at[L_FOREARM + o], glm::vec2(0.043f) * g * s, L_FOREARM + o},
             {at[L_HAND + o], glm::vec2(0.032f, 0.026f) * g * s, L_HAND + o},
             {at[L_HAND + o] + glm::vec3(sx * 0.14f * s, 0, 0), glm::vec2(0.038f, 0.016f) * g * s,
              L_HAND + o}},
            16, step, 0.045f * s, Z);
    const int lo = side == 0 ? 0 : R_UPLEG - L_UPLEG;
    // Starts a little above the hip joint so that the rounded end stays buried in the torso when
    // the leg swings.
    addTube(
        mb,
        {{at[L_UPLEG + lo] + glm::vec3(0, 0.04f * s, 0), glm::vec2(0.08f) * g * s, L_UPLEG + lo},
         {at[L_LEG + lo], glm::vec2(0.055f) * g * s, L_LEG + lo},
         {at[L_FOOT + lo], glm::vec2(0.042f) * g * s, L_FOOT + lo}},
        16, step, 0.06f * s, Z);
    // The foot is a tube of its own, from behind the ankle to past the toe joint, because it runs
    // forward while the leg runs down.
    addTube(mb,
            {{at[L_FOOT + lo] + glm::vec3(0, 0.0f, -0.05f * s), glm::vec2(0.04f, 0.035f) * g * s,
              L_FOOT + lo},
             {at[L_TOE + lo], glm::vec2(0.042f, 0.025f) * g * s, L_TOE + lo},
             {at[L_TOE + lo] + glm::vec3(0, 0, 0.07f * s), glm::vec2(0.035f, 0.02f) * g * s,
              L_TOE + lo}},
            12, step, 0.03f * s, X);
  }
  // The head takes only half of the girth change, so a girth of 1.3 widens it by 1.15.
  const Head head{at[HEAD] + glm::vec3(0, 0.085f * s, 0.0f),
                  glm::vec3(0.092f, 0.112f, 0.10f) * s * (0.5f + 0.5f * g)};
  addEllipsoid(mb, head, HEAD);
  // Marks the border between body and face. Indices before it are drawn with the body material,
  // and the shapes use firstFeature to tell skin vertices from face discs, so add body parts above
  // and features below.
  const uint32_t bodyIndexCount = uint32_t(mb.mesh.indices.size());
  const uint32_t firstFeature = uint32_t(mb.mesh.positions.size());

  // Face features, in face coordinates relative to the head centre.
  const float fs = head.radii.x / 0.092f;
  const float eyeY = head.center.y + 0.012f * fs, browY = eyeY + 0.03f * fs;
  const float mouthY = head.center.y - 0.05f * fs;
  std::vector<uint32_t> eyes[2], brows[2];
  for (int side = 0; side < 2; ++side) {
    const float sx = side == 0 ? -1.0f : 1.0f;
    eyes[side] =
        addFaceDisc(mb, head, {sx * 0.034f * fs, eyeY}, glm::vec2(0.013f, 0.016f) * fs, HEAD);
    brows[side] =
        addFaceDisc(mb, head, {sx * 0.036f * fs, browY}, glm::vec2(0.022f, 0.0045f) * fs, HEAD);
  }
  const std::vector<uint32_t> mouth =
      addFaceDisc(mb, head, {0.0f, mouthY}, glm::vec2(0.032f, 0.007f) * fs, HEAD);
  // A tongue and a nose folded to a speck: invisible until their shapes unfold them.
  const float speck = 0.0004f * fs;
  const glm::vec2 tongueAt{0.0f, mouthY - 0.002f * fs}, noseAt{0.0f, eyeY - 0.028f * fs};
  const std::vector<uint32_t> tongue = addFaceDisc(mb, head, tongueAt, glm::vec2(speck), HEAD);
  const std::vector<uint32_t> nose = addFaceDisc(mb, head, noseAt, glm::vec2(speck), HEAD);

  MeshData& mesh = mb.mesh;
  // The last number of each submesh is an index into the materials added at the end: 0 for the
  // body, 1 for the face.
  mesh.submeshes.push_back(SubMesh{0, bodyIndexCount, 0});
  mesh.submeshes.push_back(
      SubMesh{bodyIndexCount, uint32_t(mesh.indices.size()) - bodyIndexCount, 1});
  // Joints are listed in Bone order, which is why the shapes below can compare a vertex's joint
  // directly with the enum. With no bind rotation, undoing the bind pose is a plain shift by
  // -at[b].
  for (int b = 0; b < BONE_COUNT; ++b) {
    mesh.skin.jointNames.push_back(BONES[b]);
    mesh.skin.jointNodes.push_back(b + 2);
    mesh.skin.inverseBindMatrices.push_back(glm::translate(glm::mat4(1.0f), -at[b]));
  }
  mesh.skin.rootJoint = 2;

  // A range test is enough because addFaceDisc() adds its vertices in one unbroken run.
  auto inSet = [](const std::vector<uint32_t>& set, uint32_t v) {
    return !set.empty() && v >= set.front() && v <= set.back();
  };
  const glm::vec3 mouthCenter = mesh.positions[mouth[0]];
  const float mouthHalf = 0.032f * fs;
  addShape(mesh, "smile", [&](uint32_t v, const glm::vec3& p) {
    if (!inSet(mouth, v)) return glm::vec3(0.0f);
    const float x = (p.x - mouthCenter.x) / mouthHalf;
    // The lift grows with the square of the distance from the middle, which curves the line
    // upward. A corner, x = 1, moves 0.008 out and 0.014 up, x = 0.5 moves 0.004 and 0.0035, and
    // the centre stays, all times fs.
    return faceDelta(head, p, {x * 0.008f * fs, 0.014f * fs * x * x});
  });
  addShape(mesh, "mouthOpen", [&](uint32_t v, const glm::vec3& p) {
    if (inSet(mouth, v)) {
      const float x = (p.x - mouthCenter.x) / mouthHalf;
      // The lower rim drops fully, the centre vertex half as far and the rest of the rim stays, so
      // the disc opens downward without folding over. The factor with x * x lets the drop fade
      // toward the corners.
      const float below = p.y < mouthCenter.y - 1e-5f ? 1.0f : (v == mouth[0] ? 0.5f : 0.0f);
      return faceDelta(head, p, {0.0f, -0.028f * fs * below * (1.0f - 0.6f * x * x)});
    }
    // The chin drops with the jaw.
    if (v < firstFeature && mesh.skin.joints[v].x == HEAD && p.y < mouthCenter.y &&
        p.z > head.center.z) {
      // Fades in from nothing at mouth height to full 0.03 below it, and likewise from the middle
      // of the head to 0.06 in front, so the jaw blends into the still part of the head.
      const float f = smooth01((mouthCenter.y - p.y) / (0.03f * fs)) *
                      smooth01((p.z - head.center.z) / (0.06f * fs));
      return glm::vec3(0.0f, -0.015f * fs * f, 0.0f);
    }
    return glm::vec3(0.0f);
  });
  addShape(mesh, "blink", [&](uint32_t v, const glm::vec3& p) {
    for (const auto& eye : eyes) {
      if (inSet(eye, v)) {
        const float cy = mesh.positions[eye[0]].y;
        // Closes each eye to 8 percent of its height instead of zero, leaving a thin visible line:
        // a half-height of 0.016 becomes about 0.0013.
        return faceDelta(head, p, {0.0f, (cy - p.y) * 0.92f});
      }
    }
    return glm::vec3(0.0f);
  });
  addShape(mesh, "browUp", [&](uint32_t v, const glm::vec3& p) {
    for (const auto& brow : brows) {
      if (inSet(brow, v)) return faceDelta(head, p, {0.0f, 0.014f * fs});
    }
    return glm::vec3(0.0f);
  });
  addShape(mesh, "browDown", [&](uint32_t v, const glm::vec3& p) {
    for (int side = 0; side < 2; ++side) {
      if (inSet(brows[side], v)) {
        // Knit toward the nose as well as down.
        const float inward = side == 0 ? 0.004f : -0.004f;
        return faceDelta(head, p, {inward * fs, -0.009f * fs});
      }
    }
    return glm::vec3(0.0f);
  });
  // Midway between hips and lower chest, at 1.06 for a height of 1.7.
  const float bellyY = (at[HIPS].y + at[SPINE1].y) * 0.5f;
  addShape(mesh, "belly", [&](uint32_t v, const glm::vec3& p) {
    if (v >= firstFeature) return glm::vec3(0.0f);
    const int b = mesh.skin.joints[v].x;
    if (b != HIPS && b != SPINE && b != SPINE1 && b != SPINE2) return glm::vec3(0.0f);
    if (std::abs(p.x) > 0.2f * s * g) return glm::vec3(0.0f);
    // Full at belly height and gone 0.16 above or below it. The second factor is zero for the
    // back, where z is negative, so only the front swells.
    const float fy = 1.0f - smooth01(std::abs(p.y - bellyY) / (0.16f * s));
    const float fz = smooth01(p.z / (0.11f * g * s));
    return glm::vec3(p.x * 0.15f * fy * fz, 0.0f, 0.07f * s * fy * fz);
  });

  // Each shape below must read on a phone: it changes the outline of the head or body, or a
  // large part of the face.
  // Where vertex k of a face disc goes when the disc takes the given centre and radii.
  auto discDelta = [&](const std::vector<uint32_t>& disc, uint32_t v, glm::vec2 centre,
                       glm::vec2 radii, float lift) {
    // Position within the disc: 0 is the centre and 1 to 20 the rim, in the order addFaceDisc()
    // added them. Vertex 6 lies at 5/20 of the circle, the top.
    const size_t k = size_t(v - disc.front());
    glm::vec2 q = centre;
    if (k > 0) {
      const float a = 2.0f * PI * float(k - 1) / 20.0f;
      q += glm::vec2(radii.x * std::cos(a), radii.y * std::sin(a));
    }
    // The target is absolute, so subtracting the rest position makes the disc land there at full
    // weight wherever it started.
    return head.surface(q.x, q.y, lift) - mesh.positions[v];
  };
  addShape(mesh, "tongueOut", [&](uint32_t v, const glm::vec3&) {
    if (!inSet(tongue, v)) return glm::vec3(0.0f);
    // The tongue's centre moves 0.04 below the mouth with a half-height of 0.038, so its upper
    // edge stays 0.002 below the mouth line and it seems to hang out of it. The larger lift holds
    // it in front of lips and chin.
    return discDelta(tongue, v, {0.0f, mouthY - 0.04f * fs}, glm::vec2(0.022f, 0.038f) * fs,
                     0.012f * fs);
  });
  addShape(mesh, "noseLong", [&](uint32_t v, const glm::vec3&) {
    if (!inSet(nose, v)) return glm::vec3(0.0f);
    glm::vec3 d =
        discDelta(nose, v, {0.0f, eyeY - 0.04f * fs}, glm::vec2(0.015f, 0.034f) * fs, 0.006f * fs);
    // The tip, low on the disc, also sticks out of the face.
    const float low =
        std::max(0.0f, (eyeY - 0.04f * fs) - (mesh.positions[v].y + d.y)) / (0.03f * fs);
    // `low` is zero at or above the disc's new centre and grows to a little over 1 at its lowest
    // point, so the nose slopes outward toward the tip.
    return d + glm::vec3(0.0f, 0.0f, 0.05f * fs * low);
  });
  addShape(mesh, "eyesWide", [&](uint32_t v, const glm::vec3& p) {
    for (const auto& eye : eyes) {
      if (inSet(eye, v)) {
        const glm::vec3 c = mesh.positions[eye[0]];
        // Adds 80 percent of each vertex's distance from the eye's centre, so at full weight the
        // eye is 1.8 times as large.
        return faceDelta(head, p, {(p.x - c.x) * 0.8f, (p.y - c.y) * 0.8f});
      }
    }
    return glm::vec3(0.0f);
  });
  addShape(mesh, "cheeksPuff", [&](uint32_t v, const glm::vec3& p) {
    if (v >= firstFeature || mesh.skin.joints[v].x != HEAD) return glm::vec3(0.0f);
    // Head-relative position, from -1 to 1 on each axis, so the limits below fit any head size.
    // The swelling peaks at a height of -0.25 and ends 0.4 above and below it.
    const glm::vec3 d = (p - head.center) / head.radii;
    // Lower sides of the face swell sideways and forward.
    const float f = (1.0f - smooth01(std::abs(d.y + 0.25f) / 0.4f)) *
                    smooth01((d.z + 0.1f) / 0.6f) * smooth01((std::abs(d.x) - 0.25f) / 0.45f);
    // The direction flips at the middle of the face, but the swelling is already zero for |d.x| up
    // to 0.25, so no tear shows there.
    const float side = d.x < 0.0f ? -1.0f : 1.0f;
    return glm::vec3(side * 0.03f * fs * f, 0.0f, 0.03f * fs * f);
  });
  addShape(mesh, "hairUp", [&](uint32_t v, const glm::vec3& p) {
    if (v >= firstFeature || mesh.skin.joints[v].x != HEAD) return glm::vec3(0.0f);
    const float dy = (p.y - head.center.y) / head.radii.y;
    if (dy < 0.55f) return glm::vec3(0.0f);
    // The crown rises into a tall tuft, narrowest at the top.
    const float f = (dy - 0.55f) / 0.45f;
    // f runs from 0 at 55 percent of the head's half-height to 1 at the crown. Squaring it makes
    // the rise start gently: at f = 0.5 a vertex rises 0.04 and is drawn in by 25 percent, at the
    // crown 0.16 and 50 percent.
    return glm::vec3(-(p.x - head.center.x) * 0.5f * f, 0.16f * fs * f * f,
                     -(p.z - head.center.z) * 0.5f * f);
  });
  addShape(mesh, "armsMuscle", [&](uint32_t v, const glm::vec3& p) {
    if (v >= firstFeature) return glm::vec3(0.0f);
    for (int side = 0; side < 2; ++side) {
      const int o = side == 0 ? 0 : R_SHOULDER - L_SHOULDER;
      const glm::vec3 a = at[L_ARM + o], b = at[L_FOREARM + o];
      const int bone = mesh.skin.joints[v].x;
      if (bone != L_ARM + o && bone != L_FOREARM + o) continue;
      const glm::vec3 axis = b - a;
      // Position along the upper arm, 0 at the shoulder joint and 1 at the elbow. Vertices outside
      // it are passed over, so the forearm keeps its shape.
      const float t = glm::dot(p - a, axis) / glm::dot(axis, axis);
      if (t < 0.0f || t > 1.0f) continue;
      const glm::vec3 radial = p - (a + axis * t);
      // A biceps bulge peaking mid-way, upward and forward most.
      const float f = std::sin(PI * t);
      const float up = 1.0f + 0.8f * std::max(0.0f, glm::normalize(radial).y);
      // Pushes the vertex away from the arm's axis in proportion to its distance. Midway along,
      // the sides reach 1.9 times their radius and the top 1 + 0.9 * 1.8 = 2.62 times.
      return radial * (0.9f * f * up);
    }
    return glm::vec3(0.0f);
  });
  // Empties mb.mesh, to which `mesh` refers, so shapes and submeshes have to be finished by now.
  model.meshes.push_back(std::move(mesh));
  model.materials.push_back(MaterialData{style.name + "_Body", style.bodyColor, -1});
  model.materials.push_back(MaterialData{style.name + "_Face", style.featureColor, -1});
  // The hips' parent sits at the origin, so their world position doubles as the local rest
  // translation the clips need.
  model.clips = makeClips(at[HIPS]);
  return model;
}

// The state clips must match the names given in makeClips(). clipSource is pasted in as it is, so
// it has to be valid inside a JSON string already; forward slashes are fine, backslashes or quotes
// would need escaping first.
std::string mannequinControllerJson(const std::string& clipSource) {
  return R"({
  "format": "marionette-animator",
  "version": 1,
  "name": "Mannequin",
  "clipSource": ")" +
         clipSource + R"(",
  "rootMotionBone": "mixamorig:Hips",
  "parameters": [
    {"name": "Wave", "type": "trigger"},
    {"name": "Dance", "type": "bool"},
    {"name": "Energy", "type": "float", "default": 0}
  ],
  "layers": [{
    "name": "Base Layer",
    "defaultState": "idle",
    "states": [
      {"name": "idle", "clip": "idle"},
      {"name": "wave", "clip": "wave"},
      {"name": "dance", "clip": "dance"}
    ],
    "transitions": [
      {"from": "*", "to": "dance", "conditions": [{"parameter": "Dance", "mode": "if"}], "duration": 0.2},
      {"from": "idle", "to": "wave", "conditions": [{"parameter": "Wave", "mode": "if"}], "duration": 0.25},
      {"from": "idle", "to": "dance", "conditions": [{"parameter": "Energy", "mode": "greater", "threshold": 0.5}], "duration": 0.2},
      {"from": "wave", "to": "idle", "hasExitTime": true, "exitTime": 1.0, "duration": 0.25},
      {"from": "dance", "to": "idle", "conditions": [{"parameter": "Dance", "mode": "ifNot"}, {"parameter": "Energy", "mode": "less", "threshold": 0.5}], "duration": 0.2}
    ]
  }]
}
)";
}

// Creates the folders, writes both models and then the controller, and returns the written paths
// in that order. Existing files are replaced. A failure throws, leaving files that were already
// written in place.
std::vector<std::string> writeBundledCharacters(const std::string& outputDir) {
  namespace fs = std::filesystem;
  const fs::path root(outputDir);
  std::error_code ec;
  fs::create_directories(root / "characters", ec);
  fs::create_directories(root / "animators", ec);
  if (ec) throw AnimAssetError(outputDir + ": cannot create folders: " + ec.message());

  MannequinStyle a;
  a.name = "Mannequin_A";
  a.height = 1.7f;
  a.girth = 1.0f;
  a.shoulderWidth = 1.0f;
  a.bodyColor = {0.86f, 0.56f, 0.30f, 1.0f};
  MannequinStyle b;
  b.name = "Mannequin_B";
  b.height = 1.62f;
  b.girth = 1.3f;
  b.shoulderWidth = 1.15f;
  b.bodyColor = {0.30f, 0.50f, 0.85f, 1.0f};
  b.featureColor = {0.95f, 0.95f, 0.92f, 1.0f};

  std::vector<std::string> written;
  const std::string pathA = (root / "characters" / "mannequin_a.glb").string();
  const std::string pathB = (root / "characters" / "mannequin_b.glb").string();
  writeGlbFile(makeMannequin(a), pathA);
  writeGlbFile(makeMannequin(b), pathB);
  written.push_back(pathA);
  written.push_back(pathB);

  const std::string controllerPath = (root / "animators" / "mannequin.json").string();
  std::ofstream out(controllerPath, std::ios::binary | std::ios::trunc);
  // The path is given as seen from the animators folder, so the two folders have to stay side by
  // side. The controller takes its clips from the first mannequin.
  out << mannequinControllerJson("../characters/mannequin_a.glb");
  // Closing before the check flushes buffered text, so an error that shows up only at that point,
  // such as a full disk, is still reported.
  out.close();
  if (!out) throw AnimAssetError(controllerPath + ": cannot write file");
  written.push_back(controllerPath);
  return written;
}

}  // namespace platform
