/*
 * Converts effector and chain types to and from their names and maps an effector to its limb
 * chain, with one name table per enum, indexed by the enum's value, serving both directions.
 */
#include "platform/ik/IKTypes.h"

#include <array>

namespace platform {
namespace {

// Entries must stand in enum order: index 5 is LeftHand. A list that is too short still compiles
// and leaves empty names at the end.
constexpr std::array<std::string_view, IK_EFFECTOR_COUNT> EFFECTOR_NAMES = {
    "Body",     "LeftShoulder", "RightShoulder", "LeftThigh", "RightThigh",
    "LeftHand", "RightHand",    "LeftFoot",      "RightFoot",
};
constexpr std::array<std::string_view, IK_CHAIN_COUNT> CHAIN_NAMES = {"LeftArm", "RightArm",
                                                                      "LeftLeg", "RightLeg"};

}  // namespace

// The range check makes a value cast from a bad number give an empty name instead of an index past
// the table.
std::string_view ikEffectorTypeName(IKEffectorType type) {
  const int i = static_cast<int>(type);
  return i >= 0 && i < IK_EFFECTOR_COUNT ? EFFECTOR_NAMES[i] : std::string_view{};
}

std::optional<IKEffectorType> parseIKEffectorType(std::string_view name) {
  for (int i = 0; i < IK_EFFECTOR_COUNT; ++i) {
    if (EFFECTOR_NAMES[i] == name) return static_cast<IKEffectorType>(i);
  }
  return std::nullopt;
}

std::string_view ikChainTypeName(IKChainType type) {
  const int i = static_cast<int>(type);
  return i >= 0 && i < IK_CHAIN_COUNT ? CHAIN_NAMES[i] : std::string_view{};
}

std::optional<IKChainType> parseIKChainType(std::string_view name) {
  for (int i = 0; i < IK_CHAIN_COUNT; ++i) {
    if (CHAIN_NAMES[i] == name) return static_cast<IKChainType>(i);
  }
  return std::nullopt;
}

// Both effectors of a limb give the same chain, LeftThigh and LeftFoot both LeftLeg, so a chain
// setting reached through either is shared.
std::optional<IKChainType> ikChainOfEffector(IKEffectorType type) {
  switch (type) {
    case IKEffectorType::LeftShoulder:
    case IKEffectorType::LeftHand:
      return IKChainType::LeftArm;
    case IKEffectorType::RightShoulder:
    case IKEffectorType::RightHand:
      return IKChainType::RightArm;
    case IKEffectorType::LeftThigh:
    case IKEffectorType::LeftFoot:
      return IKChainType::LeftLeg;
    case IKEffectorType::RightThigh:
    case IKEffectorType::RightFoot:
      return IKChainType::RightLeg;
    case IKEffectorType::Body:
      break;
  }
  return std::nullopt;
}

}  // namespace platform
