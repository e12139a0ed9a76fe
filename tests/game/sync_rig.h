#pragma once
// The backend rig with a scripted backend that answers by function (and may look at the request), a
// stored account, and game services on a signed-in Android device: for the score, sync and achievement
// tests.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "backend_rig.h"
#include "engine/data/Sql.h"
#include "engine/services/ScriptedGameServices.h"
#include "scripts/highScoresStorage.h"
#include "scripts/localStorage.h"

namespace qvtest {

class SyncRig : public BackendRig {
 protected:
  // The reply body to a request record; nullopt is no reply.
  using Answer = std::function<std::optional<std::string>(const nlohmann::json& request)>;

  void SetUp() override {
    BackendRig::SetUp();
    engine_->device().platformName = "Android";
    auto services = std::make_unique<engine::ScriptedGameServices>();
    services->signedIn = true;
    gameServices_ = services.get();
    engine_->setGameServices(std::move(services));
    transport_->setHandler([this](const engine::net::HttpRequest& request) -> std::optional<engine::net::HttpResponse> {
      const std::string prefix = "/1/functions/";
      const std::string path = engine::net::urlPath(request.url);
      auto it = answers.find(path.substr(path.rfind('/') + 1));
      std::optional<std::string> body;
      if (path.rfind(prefix, 0) == 0 && it != answers.end()) body = it->second(nlohmann::json::parse(request.body));
      if (!body) return engine::net::ScriptedTransport::noReply();
      engine::net::HttpResponse response;
      response.status = 200;
      response.body = *body;
      return response;
    });
    namespace ls = scripts::localStorage;
    ls::write(ls::Keys.id, kMe);
    ls::write(ls::Keys.user, "Me");
    ls::write(ls::Keys.installID, kDevice);
  }

  // Every call of the function gets this body.
  void answer(const std::string& function, std::string body) {
    answers[function] = [body = std::move(body)](const nlohmann::json&) { return body; };
  }
  // Uploads of runs are confirmed by echoing their local id.
  void confirmRuns() {
    answers["levelCompleted2"] = [](const nlohmann::json& request) -> std::optional<std::string> {
      const auto id = request.at("localid").get<std::int64_t>();
      return nlohmann::json{{"result", {{"objectId", "score-" + std::to_string(id)}, {"localId", id}}}}.dump();
    };
  }

 public:
  // The backend's side of the download: these item counts and flags, and this balance.
  void backendHas(const nlohmann::json& items, std::int64_t gold) {
    answer("downloadMyItems", nlohmann::json{{"result", items}}.dump());
    answer("getMyGold", nlohmann::json{{"result", gold}}.dump());
  }
  // One finished run of the stored account.
  void ownRun(int level, std::int64_t score, std::int64_t gold = 0) {
    scripts::highScoresStorage::writeHighScore(
        {.userId = kMe, .username = "Me", .score = score, .level = level, .gold = gold, .armourType = "suitNormal"});
  }

  std::size_t sentCount(const std::string& function) const { return sentTo(function).size(); }

  // A score file as the first release made it, without the loadout columns, holding one pending run of
  // the stored account.
  void oldScoreFile(const std::string& username, const std::string& score, int level, int localid, int gold) {
    auto d = engine::sql::Database::open(dir_.path() / "highScoresStorage.db", engine::sql::OpenMode::Create);
    ASSERT_TRUE(d.exec("CREATE TABLE json (objectId, userId, username, score, level, uploaded, localid, gold, rank, "
                       "PRIMARY KEY (userId, localid))")
                    .ok());
    ASSERT_TRUE(d.exec("INSERT INTO json VALUES ('', ?1, ?2, ?3, ?4, 0, ?5, ?6, '')",
                       {std::string(kMe), username, score, std::to_string(level), std::int64_t{localid},
                        std::int64_t{gold}})
                    .ok());
  }

 protected:
  static constexpr const char* kMe = "me-account-id";
  static constexpr const char* kDevice = "Dev1ceInstall1D0";
  std::map<std::string, Answer> answers;
  engine::ScriptedGameServices* gameServices_ = nullptr;
};

}  // namespace qvtest
