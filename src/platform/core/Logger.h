#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

enum class LogType { Log, Warning, Error, Exception };

// The game's logger: plain messages, warnings, errors and exceptions. Thread-safe: screenshot
// writers log from their own threads. Output goes to stdout/stderr unless console output is off.
class Logger {
 public:
  using Subscriber =
      std::function<void(const std::string& message, const std::string& trace, LogType type)>;

  void log(const std::string& message) { write(message, LogType::Log); }
  void warning(const std::string& message) { write(message, LogType::Warning); }
  void error(const std::string& message) { write(message, LogType::Error); }
  void exception(const std::string& message) { write(message, LogType::Exception); }
  void write(const std::string& message, LogType type);
  // A plain message that reaches the console only in verbose mode (advert, analytics and
  // publisher chatter); history and subscribers get it as a plain message.
  void trace(const std::string& message) { write(message, LogType::Log, true); }
  void setVerbose(bool verbose);

  // Off: nothing is written and no subscriber hears anything.
  void setEnabled(bool enabled);
  bool isEnabled() const;
  // Whether a stack trace is recorded for messages of this type. Traces are not available on
  // every platform; where they are not, the trace is empty.
  void setStackTraceEnabled(LogType type, bool enabled);
  bool isStackTraceEnabled(LogType type) const;
  void setConsoleOutput(bool enabled);

  int subscribe(Subscriber subscriber);
  void unsubscribe(int id);

  // Every message written, for tests and the debug console.
  struct Entry {
    std::string message;
    LogType type;
  };
  std::vector<Entry> history() const;
  void setKeepHistory(bool keep);
  void clearHistory();
  bool contains(const std::string& message) const;

 private:
  void write(const std::string& message, LogType type, bool traceOnly);
  mutable std::recursive_mutex mutex_;
  bool enabled_ = true;
  bool console_ = true;
  bool verbose_ = false;
  bool keepHistory_ = true;
  std::array<bool, 4> traces_{true, true, true, true};
  std::vector<std::pair<int, Subscriber>> subscribers_;
  int nextId_ = 1;
  std::vector<Entry> history_;
};

// Text forms shared by every log line: bool -> "True"/"False", float -> shortest round-trip.
std::string boolText(bool value);
std::string floatText(float value);
std::string logTypeName(LogType type);

}  // namespace platform
