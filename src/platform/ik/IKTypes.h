#pragma once

#include <optional>
#include <string_view>

namespace platform {

// Effector kinds of the full-body biped solver. The numeric order is part of the game's data
// (body = 0); files store the names returned by ikEffectorTypeName().
enum class IKEffectorType {
  Body,
  LeftShoulder,
  RightShoulder,
  LeftThigh,
  RightThigh,
  LeftHand,
  RightHand,
  LeftFoot,
  RightFoot,
};
inline constexpr int IK_EFFECTOR_COUNT = 9;

// Limb chains of the solver, each with its own reach and pull.
enum class IKChainType {
  LeftArm,
  RightArm,
  LeftLeg,
  RightLeg,
};
inline constexpr int IK_CHAIN_COUNT = 4;

// "Body", "LeftShoulder", ...; also used as object names and in log lines.
std::string_view ikEffectorTypeName(IKEffectorType type);
std::optional<IKEffectorType> parseIKEffectorType(std::string_view name);
std::string_view ikChainTypeName(IKChainType type);
std::optional<IKChainType> parseIKChainType(std::string_view name);

// The limb chain an effector belongs to; the body has none.
std::optional<IKChainType> ikChainOfEffector(IKEffectorType type);

}  // namespace platform
