/*
 * Connects the command line to the play driver: Create builds the driver from the options, Attach
 * puts it among the app's modules, and Finish writes the requested files when the frames are over.
 * They are called in that order, with Attach before the input module is added.
 */
#include "app/PlaySession.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "game/common/RunLog.h"
#include "game/hero/PlayerController.h"
#include "game/progress/GameData.h"

namespace brisvane {

std::unique_ptr<PlaySession> PlaySession::Create(const CommandLine& cl, std::string& error) {
    PlayDriver::Options options;
    if (!cl.script.empty()) {
        std::ifstream in(cl.script, std::ios::binary);
        if (!in) {
            error = "cannot read the script " + cl.script;
            return nullptr;
        }
        std::stringstream text;
        text << in.rdbuf();
        ParsedScript parsed = ParseInputScript(text.str());
        if (!parsed.Ok()) {
            // Gives the place as file:line: message, the form compilers use.
            error = cl.script + ":" + std::to_string(parsed.errorLine) + ": " + parsed.error;
            return nullptr;
        }
        options.script = std::move(parsed.events);
    }
    // Every run is recorded, for its replay; the file is written only when asked for.
    options.record = true;
    options.autoplay = cl.autoplay;
    options.seed = cl.seed.value_or(0);
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<PlaySession> session(new PlaySession());
    session->_driver = std::make_unique<PlayDriver>(std::move(options));
    session->_record = cl.record;
    session->_dumpRun = cl.dumpRun;
    session->_seed = cl.seed.value_or(0);
    // The event log has to begin before the first frame for the dump to hold the run's early
    // events.
    if (!cl.dumpRun.empty()) RunLog::Begin();
    return session;
}

// The app gets a plain pointer and the session keeps ownership, so the session must outlive the
// app's frames.
void PlaySession::Attach(engine::App& app) {
    app.AddModule(_driver.get());
}

// Reads the live game state; without a hero, score and hearts are 0.
std::string RunDumpText(uint64_t seed, uint64_t frames) {
    nlohmann::json out;
    out["seed"] = seed;
    out["frames"] = frames;
    const PlayerController* hero = PlayerController::_sharedInstance;
    out["score"] = hero ? hero->GetLandingCount() : 0;
    out["best_score"] = GameData::PlayerStat()._bestScore;
    out["coins"] = GameData::PlayerStatCoin();
    out["hearts"] = hero ? hero->GetHeartCount() : 0;
    out["events"] = RunLog::Events();
    return out.dump(2) + "\n";
}

// A failed write is logged and makes the result false, but the other file is still tried.
bool PlaySession::Finish(uint64_t frames) {
    _driver->Finish();
    bool ok = true;
    auto write = [&](const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            engine::Log::Error("cannot write " + path);
            ok = false;
        }
    };
    if (!_record.empty()) write(_record, _driver->RecordedText());
    if (!_dumpRun.empty()) write(_dumpRun, RunDumpText(_seed, frames));
    return ok;
}

}  // namespace brisvane
