/*
 * Builds the three SDK objects around one shared answer queue and analytics log and offers them,
 * with the connectivity object, as engine services. Construction only wires the parts together;
 * install() makes them reachable through the engine, and the destructor takes them back out.
 * Between those two points, onInput() hands the current time and frame to the queue, which
 * delivers the answers.
 */
#include "platform/sdk/SdkStandIns.h"

namespace platform {

namespace {
SdkConfig loadLogged(Engine& engine, const std::string& dataDir) {
  std::vector<std::string> errors;
  SdkConfig c = SdkConfig::load(dataDir, errors);
  for (const auto& e : errors) engine.logger().error("SDK configuration: " + e);
  return c;
}
}  // namespace

SdkStandIns::SdkStandIns(Engine& engine, const std::string& dataDir)
    : SdkStandIns(engine, loadLogged(engine, dataDir), dataDir) {}

SdkStandIns::SdkStandIns(Engine& engine, SdkConfig config, const std::string& dataDir)
    : engine_(engine), log_(dataDir), connectivity_(config.connectivity) {
  // The context refers to answers_ and log_, which are declared before the SDK pointers and so
  // outlive the SDK objects on destruction.
  SdkContext ctx{engine_, answers_, log_};
  publisher_ = std::make_unique<PublisherSdk>(ctx, config.publisher);
  analytics_ = std::make_unique<AnalyticsSdk>(ctx, config.analytics);
  regional_ = std::make_unique<RegionalLibrary>(ctx, config.regional);
}

SdkStandIns::~SdkStandIns() {
  if (!installed_) return;
  engine_.removeSystem(this);
  // A service is cleared only while it still points to this object's instance, so one registered
  // later by other code stays in place.
  if (engine_.service<PublisherSdk>() == publisher_.get())
    engine_.setService<PublisherSdk>(nullptr);
  if (engine_.service<AnalyticsSdk>() == analytics_.get())
    engine_.setService<AnalyticsSdk>(nullptr);
  if (engine_.service<RegionalLibrary>() == regional_.get()) {
    engine_.setService<RegionalLibrary>(nullptr);
  }
  if (engine_.service<Connectivity>() == &connectivity_) engine_.setService<Connectivity>(nullptr);
}

void SdkStandIns::install() {
  if (installed_) return;
  installed_ = true;
  engine_.setService<PublisherSdk>(publisher_.get());
  engine_.setService<AnalyticsSdk>(analytics_.get());
  engine_.setService<RegionalLibrary>(regional_.get());
  engine_.setService<Connectivity>(&connectivity_);
  engine_.addSystem(this);
}

void SdkStandIns::onInput() {
  answers_.deliver(engine_.time().unscaledTime, engine_.time().frameCount, engine_.logger());
}

}  // namespace platform
