/*
 * Plays the lobby from sign-in to race start by pressing its buttons and reading its labels, with
 * scripted phones as the other players. The game is the room's creator in some tests and the
 * joiner in others, since the creator starts the countdown and the joiner waits for the StartTimer
 * call. Other tests cover leaving, a full room, a start that does not come, a bad scene and both
 * languages. Phones must be connected and their properties set before they enter a room, so the
 * lobby can show them at once.
 */
#include "online/zefro_menu_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "foundation/localization.h"
#include "foundation/network_keys.h"
#include "menu/kb_main_menu_handler.h"
#include "online/online_fixture.h"
#include "platform/framework/game_settings.h"
#include "platform/framework/player_cars.h"
#include "platform/render/png_codec.h"
#include "platform/resources/resources.h"
#include "platform/ui/rect_transform.h"
#include "platform/social/avatar.h"
#include "platform/ui/image.h"

namespace nm {
namespace {

using testing::OnlineGame;

// Depends on generateAvatar giving the same picture for the same name, so a test can generate the
// expected pixels again instead of storing them.
net::Bytes pngOf(const std::string& name) { return encodePng(generateAvatar(name)); }

// Every text the info line showed, in order, without repeats.
struct InfoLine {
  std::vector<std::string> shown;
  void note(OnlineGame& game) {
    const std::string text = game.text(scenes::kInfoTextName);
    if (text == "<none>") return;  // the race scene has replaced the menu
    // Compares with the last entry only, so a text that comes back after another one is recorded
    // again.
    if (shown.empty() || shown.back() != text) shown.push_back(text);
  }
  bool has(const std::string& text) const { return std::find(shown.begin(), shown.end(), text) != shown.end(); }
};

TEST(ZefroMenuManager, CreatorWaitsWithItsOwnNameThenCountsDownAndPublishesItsCarAsTheRaceLoads) {
  OnlineGame game;
  game.signInAndPublish();
  ASSERT_TRUE(game.client().isConnected());
  game.press(buttons::kMatch);
  ASSERT_TRUE(game.framesUntil([&] { return game.client().inRoom(); }, 1));
  EXPECT_TRUE(game.client().isMasterClient());
  EXPECT_EQ(game.client().room()->maxPlayers, 2);
  const net::NetValue scene = game.client().room()->customProperties.at("Scene");
  ASSERT_TRUE(scene.get<std::int32_t>());
  EXPECT_GE(*scene.get<std::int32_t>(), 1);
  EXPECT_LE(*scene.get<std::int32_t>(), 9);
  EXPECT_EQ(game.text(scenes::kMyPlayerNameTextName), "Ada");
  EXPECT_EQ(game.text(scenes::kEnemyPlayerTextName), "");

  net::testing::Phone& bob = game.otherPhone("Bob", {{"Name", "Bob"}, {"PlayerTexture", pngOf("Bob")}});
  net::NetView bobLobby(ZefroMenuManager::kLobbyViewId);
  bool bobStarted = false;
  // This handler hears the call that Ada's lobby makes as the room's creator. It is set and
  // attached before Bob joins, so the call cannot come too early for him.
  bobLobby.setRpcHandler("StartTimer", [&](const auto&, const auto&) { bobStarted = true; });
  bob.client.attachView(bobLobby);
  bob.client.joinRandomRoom();
  game.frames(2);

  ZefroMenuManager& lobby = game.lobby();
  EXPECT_EQ(game.text(scenes::kEnemyPlayerTextName), "Bob");
  EXPECT_EQ(game.text(scenes::kEnemyReadyTextName), "已准备!");
  EXPECT_EQ(game.engine.find(scenes::kEnemyReadyTextName)->getComponent<Text>()->color(), lobby.enemyReadyColor);
  for (const auto& light : lobby.readyImage) EXPECT_EQ(light->getComponent<Image>()->color(), lobby.enemyReadyColor);
  EXPECT_EQ(game.text(scenes::kInfoTextName), "找到玩家!");
  Image& avatar = *lobby.enemyAvatar;
  EXPECT_TRUE(avatar.gameObject().activeSelf());
  ASSERT_TRUE(avatar.sprite() && avatar.sprite()->texture);
  // PNG is lossless, so the picture has to come through encoding, the service and decoding with
  // its pixels unchanged.
  EXPECT_EQ(avatar.sprite()->texture->rgba, generateAvatar("Bob").rgba);

  InfoLine info;
  const double found = game.engine.time();
  double countdownFrom = 0;
  // Once the race scene is in, the plain reference above must not be used; the handle turns false
  // instead, which also ends the loop.
  const Handle<ZefroMenuManager> watched(lobby);  // the menu goes when the race scene is swapped in
  while (watched && game.engine.time() - found < 12) {
    game.frame();
    info.note(game);
    // Tested again because the frame just run may have removed the menu, and the lines below read
    // through the handle.
    if (!watched) break;
    // Zero means that the countdown has not been seen yet, so only its first frame is recorded.
    if (watched->isTimerStart && countdownFrom == 0) countdownFrom = game.engine.time();
    // The menu may outlive the countdown by some frames, but the car must be published by the
    // first frame in which the timer is seen stopped. Otherwise the other phone could enter the
    // race without knowing which car to show.
    if (!watched->isTimerStart && countdownFrom > 0 && !game.client().localPlayer().customProperties.contains("SelectedCar")) {
      ADD_FAILURE() << "the countdown ended without publishing the car";
      break;
    }
  }
  EXPECT_TRUE(bobStarted);
  EXPECT_EQ(info.shown, (std::vector<std::string>{"找到玩家!", "3 秒后开始比赛", "2 秒后开始比赛",
                                                  "1 秒后开始比赛", "0 秒后开始比赛"}));
  // The creator waits five seconds after finding a player before it starts the countdown; the
  // tolerance is two and a half frames of 0.02 s.
  EXPECT_NEAR(countdownFrom - found, 5, 0.05);
  EXPECT_EQ(game.engine.sceneBuildIndex(), *scene.get<std::int32_t>());

  // A car with nothing stored publishes wheel 0, sticker 0 and the default body colour.
  const net::PropertyTable& mine = game.client().localPlayer().customProperties;
  const Color body = GameSettings::instance()._defaultBodyColor;
  EXPECT_EQ(mine.at("BodyColor"), net::NetValue(net::NetVector3{body.r, body.g, body.b}));
  EXPECT_EQ(mine.at("SelectedWheel"), net::NetValue(std::int32_t{0}));
  EXPECT_EQ(mine.at("SelectedSticker"), net::NetValue(std::int32_t{0}));
  EXPECT_EQ(mine.at("SelectedCar"), net::NetValue(KB_PlayerCars::instance().cars.front().playerCar->name()));
  EXPECT_EQ(mine.at("Name"), net::NetValue("Ada"));
  ASSERT_TRUE(mine.at("PlayerTexture").get<net::Bytes>());
  // The view is a local and is destroyed before the game that owns Bob's client, so it has to be
  // detached here.
  bob.client.detachView(bobLobby);
}

TEST(ZefroMenuManager, JoinerShowsBothNamesAtOnceAndCountsDownOnlyWhenTheStartCallArrives) {
  OnlineGame game;
  // The creator is already waiting in its room, with a picture that is not a PNG.
  net::testing::Phone& bob =
      game.otherPhone("Bob", {{"Name", "Bob"}, {"PlayerTexture", net::Bytes{1, 2, 3}}});
  // No room exists yet, so Bob ends up in one of his own and Ada will be the joiner.
  bob.matchInto("4711");
  game.frames(2);
  ASSERT_TRUE(bob.client.inRoom());
  const std::int32_t scene = *bob.client.room()->customProperties.at("Scene").get<std::int32_t>();

  game.signInAndPublish();
  game.press(buttons::kMatch);
  InfoLine info;
  // The predicate runs before each frame, so noting the line inside it samples the text frame by
  // frame while waiting.
  ASSERT_TRUE(game.framesUntil([&] { info.note(game); return game.client().inRoom(); }, 1));
  EXPECT_FALSE(game.client().isMasterClient());
  game.frame();
  EXPECT_EQ(game.text(scenes::kMyPlayerNameTextName), "Ada");
  EXPECT_EQ(game.text(scenes::kEnemyPlayerTextName), "Bob");
  EXPECT_EQ(game.text(scenes::kInfoTextName), "找到玩家!");
  EXPECT_FALSE(game.lobby().enemyAvatar->sprite());  // not a PNG: no picture, no failure
  EXPECT_TRUE(game.log.contains("not a PNG"));

  // 300 frames are 6 s, longer than the 5 s after which a creator starts the countdown, so a
  // joiner that started by itself would be caught here.
  game.frames(300);  // the creator's text at 2 s belongs to the creator alone
  EXPECT_FALSE(game.lobby().isTimerStart);
  EXPECT_EQ(game.text(scenes::kInfoTextName), "找到玩家!");

  net::NetView bobLobby(ZefroMenuManager::kLobbyViewId);
  bob.client.attachView(bobLobby);
  bobLobby.rpc("StartTimer", net::RpcTarget::AllKept);
  ASSERT_TRUE(game.framesUntil([&] { info.note(game); return game.engine.sceneBuildIndex() != kMenuSceneBuildIndex; }, 8));
  // The 3 second text is the one a creator shows before the countdown starts; a joiner goes
  // straight from the found text to 2 seconds.
  EXPECT_FALSE(info.has("3 秒后开始比赛"));
  EXPECT_TRUE(info.has("2 秒后开始比赛"));
  EXPECT_EQ(game.engine.sceneBuildIndex(), scene);
  bob.client.detachView(bobLobby);
}

TEST(ZefroMenuManager, MissingNameShowsAPlaceholderAndLeavingResetsTheLobby) {
  OnlineGame game;
  game.signInAndPublish();
  game.press(buttons::kMatch);
  game.framesUntil([&] { return game.client().inRoom(); }, 1);
  net::testing::Phone& nameless = game.otherPhone("", {});
  nameless.client.joinRandomRoom();
  game.frames(2);
  // The player has no Name property, so the label falls back on the player number.
  EXPECT_EQ(game.text(scenes::kEnemyPlayerTextName),
            "玩家 " + std::to_string(nameless.client.localPlayer().playerNumber));

  game.press(buttons::kExitRoom);
  game.frames(2);
  ZefroMenuManager& lobby = game.lobby();
  EXPECT_FALSE(game.client().inRoom());
  EXPECT_EQ(game.text(scenes::kEnemyReadyTextName), "等待中");
  EXPECT_EQ(lobby.enemyReadyText->color(), lobby.enemyReadyFirstColor);
  // The two colours must differ, or the checks for the reset colour would pass without any reset.
  EXPECT_NE(lobby.enemyReadyFirstColor, lobby.enemyReadyColor);
  for (const auto& light : lobby.readyImage) EXPECT_EQ(light->getComponent<Image>()->color(), lobby.enemyReadyFirstColor);
  EXPECT_EQ(game.text(scenes::kInfoTextName), "等待玩家");
  EXPECT_EQ(game.text(scenes::kEnemyPlayerTextName), "");
  EXPECT_EQ(game.text(scenes::kMyPlayerNameTextName), "");
  EXPECT_FALSE(lobby.enemyAvatar->gameObject().activeSelf());
  EXPECT_FALSE(lobby.enemyAvatar->sprite());
}

TEST(ZefroMenuManager, MatchWithoutSignInSignsInFirstAndAThirdPlayerFindsNoPlace) {
  OnlineGame game;
  EXPECT_TRUE(game.client().isConnected());  // from the menu's start, before anyone opens the lobby
  game.press(buttons::kOnline);
  game.press(buttons::kMatch);
  // This first press only leads to the sign-in; matching takes a second press once the user is
  // signed in.
  game.frames(3);
  EXPECT_FALSE(game.client().inRoom());
  EXPECT_TRUE(game.services().isUserAuth);  // the match button asked for the sign-in
  game.press(buttons::kMatch);
  ASSERT_TRUE(game.framesUntil([&] { return game.client().inRoom(); }, 1));

  net::testing::Phone& bob = game.otherPhone("Bob", {{"Name", "Bob"}});
  bob.client.joinRandomRoom();
  game.frames(2);
  net::testing::Phone& cleo = game.otherPhone("Cleo", {{"Name", "Cleo"}});
  // Ada and Bob fill the room's two places, so Cleo's random join fails and she ends up in a room
  // of her own.
  cleo.matchInto("cleo");
  game.frames(3);
  EXPECT_EQ(game.client().playerList().size(), 2u);
  EXPECT_TRUE(cleo.saw("joinRandomFailed:1"));
  ASSERT_TRUE(cleo.client.inRoom());
  EXPECT_NE(cleo.client.room()->name, game.client().room()->name);
}

TEST(ZefroMenuManager, AJoinerWhoseRoomDoesNotStartLeavesAndLooksAgain) {
  OnlineGame game;
  net::testing::Phone& squatter = game.otherPhone("Sam", {{"Name", "Sam"}});
  squatter.matchInto("held");
  game.frames(2);
  game.signInAndPublish();
  game.press(buttons::kMatch);
  ASSERT_TRUE(game.framesUntil([&] { return game.client().inRoom(); }, 1));
  EXPECT_EQ(game.client().room()->name, "held");
  // Built while Ada is still in the room, because it needs the player number she holds there.
  const std::string left = "left:" + std::to_string(game.client().localPlayer().playerNumber);
  // No start call comes: the joiner leaves and looks again (the in-process service offers every room).
  game.frames(static_cast<int>((ZefroMenuManager::kStartWaitSeconds - 0.5f) / OnlineGame::kFrame));
  EXPECT_FALSE(squatter.saw(left));
  EXPECT_TRUE(game.framesUntil([&] { return squatter.saw(left); }, 1));
  EXPECT_TRUE(game.framesUntil([&] { return game.client().inRoom(); }, 1));
}

TEST(ZefroMenuManager, ARoomWhoseSceneIsNotARaceSceneIsLeftWithoutLoadingIt) {
  OnlineGame game;
  net::testing::Phone& bob = game.otherPhone("Bob", {{"Name", "Bob"}});
  // Bob creates the room directly so that he can give it a bad scene. The value is text that does
  // parse as a number, so it has to be refused for its range.
  bob.client.createRoom("odd", net::RoomOptions{2, true, true, {{"Scene", "-99"}}});
  game.frames(2);
  net::NetView bobLobby(ZefroMenuManager::kLobbyViewId);
  bob.client.attachView(bobLobby);
  game.signInAndPublish();
  game.press(buttons::kMatch);
  ASSERT_TRUE(game.framesUntil([&] { return game.client().inRoom(); }, 1));
  // Joining alone does not bring out the fault; the start call does, and the room must then be
  // left with the menu still loaded.
  bobLobby.rpc("StartTimer", net::RpcTarget::AllKept);
  EXPECT_TRUE(game.framesUntil([&] { return !game.online->abandoned().empty(); }, 5));
  game.frames(2);
  EXPECT_EQ(game.online->abandoned(), "the room's race scene is not 1 to 9");
  EXPECT_FALSE(game.client().inRoom());
  EXPECT_EQ(game.engine.sceneBuildIndex(), kMenuSceneBuildIndex);
  bob.client.detachView(bobLobby);
}

// The lobby through waiting, a nameless player found, the countdown and leaving, in both languages: every
// text its labels show is the chosen language's (players' own names aside), never an object's name.
TEST(ZefroMenuManager, TheLobbyShowsTheChosenLanguagesWordsOnly) {
  std::set<std::string> english;
  const Asset table = Resources::load(LocalizationLookup::kTablePath);
  for (const auto& scene : parseLocalizationTable(table.text ? table.text->text : "", "table").AllData) {
    for (const auto& entry : scene.Data) {
      // Index 0 is the Chinese text and index 1 the English. Entries that read the same in both
      // are left out, since showing them in Chinese is no mistake.
      if (entry.TextLanguage.size() > 1 && entry.TextLanguage[1] != entry.TextLanguage[0]) english.insert(entry.TextLanguage[1]);
    }
  }
  const auto hasCjk = [](const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      // Looks for UTF-8 lead bytes: 0xe3 to 0xe9 begin U+3000 to U+9FFF, and 0xef covers
      // full-width punctuation. "玩" is e7 8e a9, so its first byte matches. Continuation bytes
      // stay below 0xc0 and cannot match by accident.
      return (byte >= 0xe3 && byte <= 0xe9) || byte == 0xef;
    });
  };
  const std::set<std::string> playersOwn = {scenes::kMyPlayerNameTextName, "UserNameText"};
  for (const int language : {0, 1}) {
    SCOPED_TRACE(language == 1 ? "English" : "Chinese");
    OnlineGame game;
    // The fixture's constructor has already loaded the menu, so the language is stored and the
    // scene loaded again before any label is read.
    Prefs::setInt(kLanguageKey, language);
    game.engine.loadScene(kMenuSceneBuildIndex);
    game.frames(3);
    // Collects the names of the UI objects, so that a label showing one of them in place of a
    // translated text is caught.
    std::set<std::string> objectNames;
    for (const GameObject* object : game.engine.allObjects()) {
      if (object->getComponent<RectTransform>()) objectNames.insert(object->name());
    }
    std::set<std::string> seen;
    const auto look = [&] {
      const GameObject* lobby = game.engine.find(scenes::kLobbyPanel);
      if (!lobby) return;
      for (const Text* text : lobby->getComponentsInChildren<Text>()) {
        // The insert fails for a label and text already seen, so each pair is checked once however
        // many frames show it. The set also serves as the record for the checks at the end.
        if (text->text().empty() || playersOwn.contains(text->gameObject().name()) ||
            !seen.insert(text->gameObject().name() + ": " + text->text()).second) {
          continue;
        }
        EXPECT_FALSE(objectNames.contains(text->text())) << text->gameObject().name() << " shows an object name";
        if (language == 1) {
          EXPECT_FALSE(hasCjk(text->text())) << text->gameObject().name() << " shows " << text->text();
        } else {
          // Chinese text fails if it is an English table entry or has no Chinese character at all.
          // The placeholder "玩家 2" passes although it contains a digit.
          EXPECT_FALSE(english.contains(text->text()) || !hasCjk(text->text()))
              << text->gameObject().name() << " shows " << text->text();
        }
      }
    };
    game.signInAndPublish();
    look();
    game.press(buttons::kMatch);
    ASSERT_TRUE(game.framesUntil([&] { look(); return game.client().inRoom(); }, 1));
    net::testing::Phone& nameless = game.otherPhone("", {});
    nameless.client.joinRandomRoom();
    // Waits until under 1.5 s are left, late enough for the 2 second text to have been seen, then
    // leaves the room before the race scene can replace the menu.
    ASSERT_TRUE(game.framesUntil([&] { look(); return game.lobby().isTimerStart && game.lobby().startTimer < 1.5f; }, 8));
    game.press(buttons::kExitRoom);
    game.frames(2);
    look();
    const std::string placeholder = language == 1 ? "Player " : "玩家 ";
    EXPECT_TRUE(seen.contains(std::string(scenes::kEnemyPlayerTextName) + ": " + placeholder +
                              std::to_string(nameless.client.localPlayer().playerNumber)));
    EXPECT_TRUE(seen.contains(std::string(scenes::kInfoTextName) + ": " + (language == 1 ? "Starting Match In: 2 Secs.." : "2 秒后开始比赛")));
    // Guards against an empty pass: had look found no lobby or hardly any labels, the checks
    // inside it would not have run.
    EXPECT_GE(seen.size(), 8u);
  }
}

}  // namespace
}  // namespace nm
