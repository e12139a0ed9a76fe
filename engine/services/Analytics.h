#pragma once
// Analytics: design and business events and automatic reports. The desktop provider appends one JSON object
// a line to a file in the documents directory; the recording provider keeps them for tests.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct AnalyticsSettings {
  bool systemInfo = false;
  bool errors = false;
  bool memoryWarnings = false;
  int averageFpsEverySeconds = 0;  // 0: off
  int criticalFpsBelow = 0;        // 0: off
  bool sceneEvents = false;
  bool useIdentifierForVendor = false;
  int batchEverySeconds = 60;
  bool inSimulator = false;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void configure(const AnalyticsSettings& s) = 0;
  virtual void setDebug(bool on) = 0;
  // The secret signs requests; it is never written anywhere.
  virtual void start(const std::string& gameKey, const std::string& secretKey, const std::string& build) = 0;
  virtual void designEvent(const std::string& eventId, double value) = 0;
  // An event that carries no value.
  virtual void designEvent(const std::string& eventId) = 0;
  virtual void businessEvent(const std::string& eventId, double amount, const std::string& currency) = 0;
};

class RecordingAnalytics : public Analytics {
 public:
  void configure(const AnalyticsSettings& s) override;
  void setDebug(bool on) override;
  void start(const std::string& gameKey, const std::string& secretKey, const std::string& build) override;
  void designEvent(const std::string& eventId, double value) override;
  void designEvent(const std::string& eventId) override;
  void businessEvent(const std::string& eventId, double amount, const std::string& currency) override;
  // Everything that happened, as records without secrets.
  std::vector<nlohmann::json> records;
  AnalyticsSettings settings;
  bool started = false;
};

class FileAnalytics final : public RecordingAnalytics {
 public:
  explicit FileAnalytics(std::filesystem::path file) : file_(std::move(file)) {}
  void start(const std::string& gameKey, const std::string& secretKey, const std::string& build) override;
  void designEvent(const std::string& eventId, double value) override;
  void designEvent(const std::string& eventId) override;
  void businessEvent(const std::string& eventId, double amount, const std::string& currency) override;

 private:
  void append(const nlohmann::json& j);
  std::filesystem::path file_;
};

}  // namespace engine
