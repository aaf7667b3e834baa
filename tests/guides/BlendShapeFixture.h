#pragma once
// A touch scene with a small skinned mesh carrying named shapes and helpers that build
// blend-shape guide points with their lines, all on the touch plane through the origin.

#include <glm/gtx/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "../input/TouchSceneFixture.h"
#include "guides/blendshape/BlendShapeGuideLine.h"
#include "guides/blendshape/BlendShapeGuidePoint.h"
#include "guides/blendshape/BlendShapeMap.h"
#include "platform/anim/AnimAssets.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/render/LineRenderer.h"

namespace touchtest {

class BlendShapeFixture : public TouchSceneFixture {
 protected:
  // One vertex per shape, each shape lifting its own vertex.
  SkinnedMeshRenderer* addMesh(const std::string& name, const std::vector<std::string>& shapes) {
    auto asset = std::make_shared<MeshAsset>();
    for (size_t i = 0; i < shapes.size(); ++i) {
      asset->mesh.positions.push_back(vec3(float(i), 0.0f, 0.0f));
      asset->mesh.normals.push_back(vec3(0.0f, 0.0f, -1.0f));
      asset->mesh.blendShapes.push_back(BlendShape{shapes[i], {uint32_t(i)}, {{0, 1, 0}}, {}});
    }
    auto* smr = engine.createObject(name, levelObject)->addComponent<SkinnedMeshRenderer>();
    smr->setSharedMesh(asset);
    return smr;
  }

  float weight(SkinnedMeshRenderer* smr, const std::string& shape) {
    for (int i = 0; i < smr->blendShapeCount(); ++i) {
      if (smr->getBlendShapeName(i) == shape) return smr->getBlendShapeWeight(i);
    }
    ADD_FAILURE() << "no shape " << shape;
    return -1.0f;
  }
  void setWeight(SkinnedMeshRenderer* smr, const std::string& shape, float w) {
    for (int i = 0; i < smr->blendShapeCount(); ++i) {
      if (smr->getBlendShapeName(i) == shape) smr->setBlendShapeWeight(i, w);
    }
  }

  // A guide point at `at` with its control point on it.
  BlendShapeGuidePoint* addPoint(const std::string& name, vec3 at = vec3(0.0f)) {
    SceneObject* o = engine.createObject(name, planeObject);
    o->transform().setPosition(at);
    SceneObject* control = engine.createObject(name + " Control", o);
    auto* p = o->addComponent<BlendShapeGuidePoint>();
    p->controlPoint.reset(&control->transform());
    return p;
  }

  // A line through the point's origin along `axis`, `length` long, drawn as a line renderer.
  template <class L = BlendShapeGuideLine>
  L* addLine(BlendShapeGuidePoint* p, SkinnedMeshRenderer* smr, const std::string& shape,
             float length = 1.0f, vec3 axis = vec3(1.0f, 0.0f, 0.0f)) {
    SceneObject* o = engine.createObject("Line " + shape, &p->sceneObject());
    o->transform().setLocalRotation(glm::rotation(vec3(1.0f, 0.0f, 0.0f), glm::normalize(axis)));
    o->transform().setLocalScale(vec3(length, 1.0f, 1.0f));
    auto* r = o->addComponent<LineRenderer>();
    r->useWorldSpace = false;
    r->positions = {vec3(-0.5f, 0.0f, 0.0f), vec3(0.5f, 0.0f, 0.0f)};
    r->startWidth = r->endWidth = 0.05f;
    auto* l = o->addComponent<L>();
    l->skinnedMeshRenderer.reset(smr);
    l->blendShapeName = shape;
    return l;
  }

  // Messages logged so far that contain `part`.
  int logCount(const std::string& part) {
    int n = 0;
    for (const auto& e : engine.logger().history()) n += e.message.find(part) != std::string::npos;
    return n;
  }

  // Puts the control point at a line position and lets the line pick it up.
  void placeOn(BlendShapeGuideLine* l, float u) {
    l->controlPoint()->setPosition(l->worldPointAt(u));
    step();
  }
};

}  // namespace touchtest
