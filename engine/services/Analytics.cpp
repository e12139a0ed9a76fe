/*
 * Turns analytics calls into JSON records in a vector and, in the file-backed class, into lines of
 * a file as well. Each file-backed override first calls its base version, which pushes one record,
 * then hands that last record to append, so memory and file get the same object. setDebug has no
 * such override, so debug records stay in memory.
 */
#include "engine/services/Analytics.h"

#include <fstream>

namespace engine {

void RecordingAnalytics::configure(const AnalyticsSettings& s) { settings = s; }
void RecordingAnalytics::setDebug(bool on) { records.push_back({{"type", "debug"}, {"on", on}}); }

// The secret's parameter is left unnamed, so the record cannot pick it up.
void RecordingAnalytics::start(const std::string& gameKey, const std::string&, const std::string& build) {
  started = true;
  records.push_back({{"type", "start"}, {"gameKey", gameKey}, {"build", build}});
}

void RecordingAnalytics::designEvent(const std::string& eventId, double value) {
  records.push_back({{"type", "design"}, {"id", eventId}, {"value", value}});
}

void RecordingAnalytics::designEvent(const std::string& eventId) {
  records.push_back({{"type", "design"}, {"id", eventId}});
}

void RecordingAnalytics::businessEvent(const std::string& eventId, double amount, const std::string& currency) {
  records.push_back({{"type", "business"}, {"id", eventId}, {"amount", amount}, {"currency", currency}});
}

void FileAnalytics::start(const std::string& gameKey, const std::string& secretKey, const std::string& build) {
  RecordingAnalytics::start(gameKey, secretKey, build);
  append(records.back());
}

void FileAnalytics::designEvent(const std::string& eventId, double value) {
  RecordingAnalytics::designEvent(eventId, value);
  append(records.back());
}

void FileAnalytics::designEvent(const std::string& eventId) {
  RecordingAnalytics::designEvent(eventId);
  append(records.back());
}

void FileAnalytics::businessEvent(const std::string& eventId, double amount, const std::string& currency) {
  RecordingAnalytics::businessEvent(eventId, amount, currency);
  append(records.back());
}

// Reopens the file for each record; when that fails the line is skipped, while the record stays in
// memory.
void FileAnalytics::append(const nlohmann::json& j) {
  std::ofstream out(file_, std::ios::app);
  if (out) out << j.dump() << '\n';
}

}  // namespace engine
