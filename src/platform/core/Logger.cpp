/*
 * Passes each message to the history, the console and the subscribers, in that order. The public
 * entry points all end in the three-argument write, which does the first two under the mutex and
 * calls subscribers after releasing it. The setters and queries take the same mutex, so they can
 * be called from several threads.
 */
#include "platform/core/Logger.h"

#include <fmt/format.h>

#include <cstdio>

namespace platform {

void Logger::write(const std::string& message, LogType type) { write(message, type, false); }

void Logger::setVerbose(bool verbose) {
  std::lock_guard lock(mutex_);
  verbose_ = verbose;
}

void Logger::write(const std::string& message, LogType type, bool traceOnly) {
  std::vector<Subscriber> subscribers;
  {
    std::lock_guard lock(mutex_);
    if (!enabled_) return;
    // Stored before the verbose check, so a trace message is kept even when the console skips it.
    if (keepHistory_) history_.push_back({message, type});
    if (console_ && (!traceOnly || verbose_)) {
      FILE* out = type == LogType::Log ? stdout : stderr;
      if (type == LogType::Log) {
        std::fprintf(out, "%s\n", message.c_str());
      } else {
        std::fprintf(out, "[%s] %s\n", logTypeName(type).c_str(), message.c_str());
      }
      std::fflush(out);
    }
    // The copy lets a callback subscribe or unsubscribe without disturbing the loop below; one
    // removed meanwhile may still receive this message.
    for (auto& [id, s] : subscribers_) subscribers.push_back(s);
  }
  // Subscribers run outside the lock so that one may log in turn without deadlocking.
  for (auto& s : subscribers) {
    try {
      s(message, std::string(), type);
    } catch (...) {
      // A failing subscriber must not take the logger down with it.
    }
  }
}

void Logger::setEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  enabled_ = enabled;
}
bool Logger::isEnabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}
void Logger::setStackTraceEnabled(LogType type, bool enabled) {
  std::lock_guard lock(mutex_);
  traces_[static_cast<size_t>(type)] = enabled;
}
bool Logger::isStackTraceEnabled(LogType type) const {
  std::lock_guard lock(mutex_);
  return traces_[static_cast<size_t>(type)];
}
void Logger::setConsoleOutput(bool enabled) {
  std::lock_guard lock(mutex_);
  console_ = enabled;
}
int Logger::subscribe(Subscriber subscriber) {
  std::lock_guard lock(mutex_);
  subscribers_.emplace_back(nextId_, std::move(subscriber));
  // Ids count up from 1 and are not reused, so a stale id cannot remove a later subscriber.
  return nextId_++;
}
void Logger::unsubscribe(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(subscribers_, [id](const auto& p) { return p.first == id; });
}
std::vector<Logger::Entry> Logger::history() const {
  std::lock_guard lock(mutex_);
  return history_;
}
void Logger::setKeepHistory(bool keep) {
  std::lock_guard lock(mutex_);
  keepHistory_ = keep;
  // Switching history off also drops what was already collected.
  if (!keep) history_.clear();
}
void Logger::clearHistory() {
  std::lock_guard lock(mutex_);
  history_.clear();
}
bool Logger::contains(const std::string& message) const {
  std::lock_guard lock(mutex_);
  for (const auto& e : history_) {
    // Matches any part of a message, so an empty search text is found as soon as one entry exists.
    if (e.message.find(message) != std::string::npos) return true;
  }
  return false;
}

std::string boolText(bool value) { return value ? "True" : "False"; }
std::string floatText(float value) { return fmt::format("{}", value); }
std::string logTypeName(LogType type) {
  switch (type) {
    case LogType::Log:
      return "Log";
    case LogType::Warning:
      return "Warning";
    case LogType::Error:
      return "Error";
    case LogType::Exception:
      return "Exception";
  }
  return "Log";
}

}  // namespace platform
