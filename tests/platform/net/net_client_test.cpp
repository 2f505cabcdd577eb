/*
 * Several phones run in one process against a single room service behind a loopback hub, and the
 * tests check what each client reports. A test adds phones through the fixture, makes requests on
 * their clients and calls serviceAll, which advances a shared clock by hand and services the
 * phones in turn. Results are then read from the event strings each phone logged, from its
 * client's room and player state, or from the hub's own rooms. An answer shows only once the
 * phones have been serviced, so a step that builds on an earlier one needs a serviceAll between
 * them.
 */
#include "platform/net/net_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "phone.h"
#include "platform/core/log.h"
#include "platform/net/loopback.h"

namespace nm::net {
namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using testing::Phone;

class NetClientTest : public ::testing::Test {
protected:
  // Services every phone for four rounds before returning, so the new phone is already connected,
  // or refused if its version differs from the service's "v1". The reference stays good as more
  // phones are added: the vector holds pointers, and growing it moves those and not the phones.
  Phone& addPhone(std::string nick, std::string version = "v1") {
    phones_.push_back(std::make_unique<Phone>(hub_.makeTransport(), nick));
    Phone& phone = *phones_.back();
    phone.client.connect({}, std::move(version));
    serviceAll();
    return phone;
  }
  // Each round adds 50 ms before servicing, so the default covers 200 ms and ten rounds cover 500
  // ms. Within a round all phones get the same time, in the order they were added.
  void serviceAll(int rounds = 4) {
    for (int i = 0; i < rounds; ++i) {
      now_ += std::chrono::milliseconds(50);
      for (auto& phone : phones_) phone->client.service(now_);
    }
  }
  // Two phones matched the lobby's way: the first creates "100", the second joins it.
  std::pair<Phone*, Phone*> matchedPair() {
    Phone& a = addPhone("Ada");
    // Set while Ada is in no room yet; the client takes the properties along when it enters one.
    a.client.setLocalPlayerCustomProperties({{"Name", "Ada"}});
    a.matchInto("100");
    serviceAll();
    // Bob is added only once "100" exists. His "101" is the name for a room of his own, and it
    // goes unused because his random join succeeds.
    Phone& b = addPhone("Bob");
    b.client.setLocalPlayerCustomProperties({{"Name", "Bob"}});
    b.matchInto("101");
    serviceAll();
    return {&a, &b};
  }

  LogCapture log_;
  LoopbackHub hub_;
  // Members are destroyed in reverse order, so the phones go before the hub that made their
  // transports, and the log capture goes last.
  std::vector<std::unique_ptr<Phone>> phones_;
  NetClient::Clock::time_point now_{};
};

TEST_F(NetClientTest, TwoPhonesMeetThroughJoinRandomOrCreate) {
  auto [a, b] = matchedPair();
  // ElementsAre fails on an extra event as well as a missing one. Ada's failed random join leads
  // to her creating the room; Bob's list has no "created" because he found hers.
  EXPECT_THAT(a->events, ElementsAre("connected", "joinRandomFailed:1", "created", "joined", "entered:2"));
  EXPECT_THAT(b->events, ElementsAre("connected", "joined"));

  // Stops the test here if either phone has no room, since the lines below dereference room().
  ASSERT_TRUE(a->client.inRoom() && b->client.inRoom());
  EXPECT_EQ(a->client.room()->name, "100");
  EXPECT_EQ(b->client.room()->name, "100");
  EXPECT_EQ(b->client.room()->customProperties.at("Scene"), NetValue(std::int32_t{4}));
  EXPECT_EQ(b->client.room()->maxPlayers, 2);
  EXPECT_TRUE(a->client.isMasterClient());
  EXPECT_FALSE(b->client.isMasterClient());

  // Both see the same list, by player number, with the properties each took into the room.
  for (Phone* phone : {a, b}) {
    const auto& players = phone->client.playerList();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].playerNumber, 1);
    EXPECT_EQ(players[0].nickName, "Ada");
    EXPECT_EQ(players[0].customProperties.at("Name").toText(), "Ada");
    EXPECT_EQ(players[1].playerNumber, 2);
    EXPECT_EQ(players[1].customProperties.at("Name").toText(), "Bob");
    // The flag is relative to the phone asked: the entry for player 1 is local on Ada's phone and
    // not on Bob's.
    EXPECT_EQ(players[0].isLocal, phone == a);
  }
  EXPECT_EQ(b->client.localPlayer().playerNumber, 2);
}

TEST_F(NetClientTest, AThirdPhoneNeverJoinsAFullRoom) {
  auto [a, b] = matchedPair();
  Phone& c = addPhone("Cy");
  // Both seats of "100" are taken, so the random join finds nothing and "102" is created instead.
  c.matchInto("102");
  serviceAll();
  EXPECT_THAT(c.events, ElementsAre("connected", "joinRandomFailed:1", "created", "joined"));
  EXPECT_EQ(c.client.room()->name, "102");
  EXPECT_EQ(a->client.playerList().size(), 2u);
  EXPECT_EQ(hub_.rooms().findRoom("100")->playerCount, 2);

  // A room name in use is refused.
  Phone& d = addPhone("Di");
  // Calls createRoom directly, because a random join first would not put the name clash to the
  // test.
  d.client.createRoom("100", {});
  serviceAll();
  EXPECT_TRUE(d.saw("createFailed:2"));
  EXPECT_FALSE(d.client.inRoom());
}

TEST_F(NetClientTest, KeptCallReachesALaterJoinerAfterTheProperties) {
  Phone& a = addPhone("Ada");
  // Both phones use view number 1, which is how a call sent from one finds its counterpart on the
  // other.
  NetView lobbyA(1);
  a.client.attachView(lobbyA);
  a.client.setLocalPlayerCustomProperties({{"Name", "Ada"}});
  a.matchInto("7");
  serviceAll();
  // "Name" entered with the player, while "Mode" and "SelectedWheel" change after the room exists.
  // A later joiner must receive both kinds.
  a.client.setRoomCustomProperties({{"Mode", std::int32_t{2}}});
  a.client.setLocalPlayerCustomProperties({{"SelectedWheel", std::int32_t{5}}});
  int heardByA = 0;
  lobbyA.setRpcHandler("StartTimer", [&](const auto&, const RpcInfo&) { ++heardByA; });
  lobbyA.setRpcHandler("Ping", [](const auto&, const RpcInfo&) {});
  ASSERT_TRUE(lobbyA.rpc("StartTimer", RpcTarget::AllKept));
  ASSERT_TRUE(lobbyA.rpc("Ping", RpcTarget::All));  // not kept
  serviceAll();
  EXPECT_EQ(heardByA, 1);  // the sender is among "all"

  Phone& b = addPhone("Bob");
  NetView lobbyB(1);
  b.client.attachView(lobbyB);
  // Filled inside the handler, because reading the properties after serviceAll could not show
  // whether they came before the call.
  std::vector<std::string> seenAtCall;
  lobbyB.setRpcHandler("StartTimer", [&](const std::vector<NetValue>& args, const RpcInfo& info) {
    EXPECT_TRUE(args.empty());
    EXPECT_EQ(info.senderPlayer, 1);
    const NetPlayer* master = b.client.player(1);
    // ASSERT in a lambda leaves only the lambda; seenAtCall would then stay empty and fail the
    // check below.
    ASSERT_NE(master, nullptr);
    seenAtCall.push_back(master->customProperties.at("Name").toText());
    seenAtCall.push_back(master->customProperties.at("SelectedWheel").toText());
    seenAtCall.push_back(b.client.room()->customProperties.at("Mode").toText());
    seenAtCall.push_back(b.client.room()->customProperties.at("Scene").toText());
    b.log("rpc:StartTimer");
  });
  // Ping was sent without being kept. If it were replayed, this handler would add an event and
  // break the exact list at the end.
  lobbyB.setRpcHandler("Ping", [&](const auto&, const RpcInfo&) { b.log("rpc:Ping"); });
  // The view and its handlers must be in place before this, since the kept call arrives during the
  // rounds that bring Bob in.
  b.matchInto("8");
  serviceAll();
  EXPECT_THAT(seenAtCall, ElementsAre("Ada", "5", "2", "4"));
  EXPECT_THAT(b.events, ElementsAre("connected", "joined", "rpc:StartTimer"));
}

TEST_F(NetClientTest, KeptCallsReplayInTheirOriginalOrder) {
  Phone& a = addPhone("Ada");
  NetView viewA(3);
  a.client.attachView(viewA);
  a.matchInto("7");
  serviceAll();
  // Ada is alone in the room, so these five calls can reach Bob only from the kept list. The
  // target leaves out the sender, so viewA needs no handler.
  for (int i = 0; i < 5; ++i) viewA.rpc("Step", RpcTarget::OthersKept, {std::int32_t{i}});
  serviceAll();

  Phone& b = addPhone("Bob");
  NetView viewB(3);
  b.client.attachView(viewB);
  std::vector<int> steps;
  viewB.setRpcHandler("Step", [&](const std::vector<NetValue>& args, const RpcInfo&) {
    steps.push_back(*args.at(0).get<std::int32_t>());
  });
  b.matchInto("8");
  serviceAll();
  EXPECT_THAT(steps, ElementsAre(0, 1, 2, 3, 4));
}

TEST_F(NetClientTest, PropertyChangesReachTheOtherPlayer) {
  auto [a, b] = matchedPair();
  a->events.clear();
  b->events.clear();
  // An empty NetValue removes its key: Ada's copy of Bob loses the "Name" that matchedPair gave
  // him.
  b->client.setLocalPlayerCustomProperties(
      {{"BodyColor", NetVector3{1, 0, 0}}, {"SelectedWheel", std::int32_t{2}}, {"Name", NetValue()}});
  // Applied at once on the phone that set them.
  EXPECT_EQ(b->client.localPlayer().customProperties.at("SelectedWheel"), NetValue(std::int32_t{2}));
  serviceAll();
  const NetPlayer* bobOnA = a->client.player(2);
  ASSERT_NE(bobOnA, nullptr);
  EXPECT_EQ(bobOnA->customProperties.at("BodyColor"), NetValue(NetVector3{1, 0, 0}));
  EXPECT_EQ(bobOnA->customProperties.at("SelectedWheel"), NetValue(std::int32_t{2}));
  EXPECT_FALSE(bobOnA->customProperties.contains("Name"));
  // The superset match ignores order and allows further events, such as one for the removed
  // "Name".
  EXPECT_THAT(a->events, IsSupersetOf({"playerProps:2:BodyColor", "playerProps:2:SelectedWheel"}));
  EXPECT_TRUE(b->saw("playerProps:2:BodyColor"));

  // Ada may do this because she is the master; the next test has Bob try the same and be refused.
  a->client.setRoomCustomProperties({{"Scene", std::int32_t{9}}});
  serviceAll();
  EXPECT_EQ(b->client.room()->customProperties.at("Scene"), NetValue(std::int32_t{9}));
  EXPECT_TRUE(b->saw("roomProps:Scene"));
}

TEST_F(NetClientTest, AJoinerCannotSetAnotherPlayersPropertiesNorTheRooms) {
  auto [a, b] = matchedPair();
  b->client.setPlayerCustomProperties(1, {{"Name", "Mallory"}});
  b->client.setRoomCustomProperties({{"Scene", std::int32_t{-99}}});
  serviceAll();
  EXPECT_TRUE(b->saw("failed:2:6"));
  EXPECT_TRUE(b->saw("failed:3:6"));
  EXPECT_EQ(a->client.localPlayer().customProperties.at("Name").toText(), "Ada");
  // Bob's own copy of Ada is checked too: a refused change must not linger on the phone that asked
  // for it.
  EXPECT_EQ(b->client.player(1)->customProperties.at("Name").toText(), "Ada");
  EXPECT_FALSE(a->saw("playerProps:1:Name"));
  EXPECT_FALSE(a->saw("roomProps:Scene"));
  EXPECT_EQ(b->client.room()->customProperties.at("Scene"), NetValue(std::int32_t{4}));
}

TEST_F(NetClientTest, MasterIsPassedOnWhenItLeaves) {
  auto [a, b] = matchedPair();
  Phone* c = nullptr;
  {
    // A three-seat room so the master can hand over to the next oldest.
    a->client.leaveRoom();
    b->client.leaveRoom();
    serviceAll();
    // Each entry gets its own rounds, so the numbers are certain: Ada is 1, Bob 2 and Cy 3.
    a->client.createRoom("trio", RoomOptions{3, true, true, {}});
    serviceAll();
    b->client.joinRandomRoom();
    serviceAll();
    // Adding a phone may make the vector reallocate, but a and b point at the phones themselves
    // and stay valid.
    c = &addPhone("Cy");
    c->client.joinRandomRoom();
    serviceAll();
  }
  ASSERT_EQ(c->client.room()->name, "trio");
  EXPECT_EQ(c->client.room()->masterPlayer, 1);
  b->events.clear();
  a->client.leaveRoom(true);
  serviceAll();
  EXPECT_TRUE(b->client.isMasterClient());
  EXPECT_FALSE(c->client.isMasterClient());
  EXPECT_EQ(c->client.room()->masterPlayer, 2);
  // The departure is reported before the new master, so a handler for the second event no longer
  // finds player 1 in the room.
  EXPECT_THAT(b->events, ElementsAre("left:1", "master:2"));
  EXPECT_TRUE(a->saw("leftRoom"));
  EXPECT_FALSE(a->client.inRoom());

  // Player numbers are never reused: a newcomer gets the next one.
  Phone& d = addPhone("Di");
  d.client.joinRandomRoom();
  serviceAll();
  EXPECT_EQ(d.client.localPlayer().playerNumber, 4);
}

TEST_F(NetClientTest, AnotherGameVersionIsRefusedWithAReason) {
  Phone& old = addPhone("Old", "v0");
  ASSERT_EQ(old.events.size(), 1u);
  EXPECT_EQ(old.events[0], "disconnected:version mismatch: this service serves game version \"v1\", the client has \"v0\"");
  EXPECT_FALSE(old.client.isConnected());
  EXPECT_TRUE(log_.contains("version mismatch"));
  // Without a connection the request is turned down at once through the return value, with no
  // event to wait for.
  EXPECT_FALSE(old.client.joinRandomRoom());
}

TEST_F(NetClientTest, CreatedCarsBelongToTheirCreatorAndLeaveWithIt) {
  auto [a, b] = matchedPair();
  // Object numbers start at 1000 and follow the order of the requests: Ada's car gets 1000, Bob's
  // 1001. Each phone is told of both, its own included.
  a->client.createObject("Car 2", {0, 1, 0}, {0, 0, 0, 1});
  b->client.createObject("Car 5", {3, 1, 0}, {0, 0, 0, 1});
  serviceAll();
  EXPECT_TRUE(a->saw("object:1000:Car 2:mine"));
  EXPECT_TRUE(a->saw("object:1001:Car 5:theirs"));
  EXPECT_TRUE(b->saw("object:1000:Car 2:theirs"));
  EXPECT_TRUE(b->saw("object:1001:Car 5:mine"));

  // Views built from the reports agree on ownership on both ends.
  NetView carOfAOnA(1000, 1), carOfAOnB(1000, 1);
  a->client.attachView(carOfAOnA);
  b->client.attachView(carOfAOnB);
  EXPECT_TRUE(carOfAOnA.isOwnedHere());
  EXPECT_FALSE(carOfAOnB.isOwnedHere());

  // A later joiner of a bigger room would see both; here the owner leaving removes its car on the other.
  a->client.leaveRoom();
  serviceAll();
  EXPECT_TRUE(b->saw("removed:1000"));
  EXPECT_FALSE(b->saw("removed:1001"));
  EXPECT_TRUE(b->saw("left:1"));
  // The leaver removes every object of the room on its side before it is told it left.
  const auto& ev = a->events;
  auto removed1000 = std::find(ev.begin(), ev.end(), "removed:1000");
  auto removed1001 = std::find(ev.begin(), ev.end(), "removed:1001");
  auto leftRoom = std::find(ev.begin(), ev.end(), "leftRoom");
  // A removal that never came gives end(), which is not before leftRoom, so the comparison fails
  // for a missing event as well as a late one.
  EXPECT_TRUE(removed1000 < leftRoom && removed1001 < leftRoom && leftRoom != ev.end());
  EXPECT_EQ(hub_.rooms().findRoom("100")->playerCount, 1);
}

TEST_F(NetClientTest, CreatedObjectsAreReplayedToLaterJoiners) {
  Phone& a = addPhone("Ada");
  a.client.createRoom("big", RoomOptions{4, true, true, {}});
  serviceAll();
  a.client.createObject("Car 1", {}, {0, 0, 0, 1});
  serviceAll();
  // Bob connects after the car was made, so he can know of it only by replay.
  Phone& b = addPhone("Bob");
  b.client.joinRandomRoom();
  serviceAll();
  ASSERT_EQ(b.objects.size(), 1u);
  EXPECT_EQ(b.objects[0].viewId, 1000);
  EXPECT_EQ(b.objects[0].ownerPlayer, 1);
  EXPECT_EQ(b.objects[0].prefab, "Car 1");
  EXPECT_FALSE(b.objects[0].ownedHere);
}

TEST_F(NetClientTest, StreamsGoFromTheOwnerToTheOthersAtTheRate) {
  auto [a, b] = matchedPair();
  a->client.createObject("Car 2", {}, {0, 0, 0, 1});
  serviceAll();
  NetView onA(1000, 1), onB(1000, 1);
  a->client.attachView(onA);
  b->client.attachView(onB);
  int written = 0;
  onA.setStreamHandler([&](NetStream& stream) {
    ASSERT_TRUE(stream.isWriting());
    ++written;
    stream.sendNext(NetVector3{1, 2, 3});
    stream.sendNext(NetQuaternion{0, 0, 0, 1});
    // The third value carries the running count, so the reader can tell which record it got: 1,
    // then 2, and so on.
    stream.sendNext(NetVector3{0, static_cast<float>(written), 0});
  });
  std::vector<float> spins;
  onB.setStreamHandler([&](NetStream& stream) {
    ASSERT_TRUE(stream.isReading());
    NetVector3 position, spin;
    NetQuaternion rotation;
    // Values are read in the order they were written. A fourth read must fail, because the record
    // holds three.
    ASSERT_TRUE(stream.receiveNext(position) && stream.receiveNext(rotation) && stream.receiveNext(spin));
    EXPECT_EQ(position, (NetVector3{1, 2, 3}));
    EXPECT_FALSE(stream.receiveNext(position));
    spins.push_back(spin.y);
  });
  a->client.setSerializationRate(10);
  serviceAll(10);  // 10 rounds of 50 ms: 0.5 s at 10 per second
  // At 10 per second a write is due each 100 ms, so 500 ms give five, or six if the first round
  // writes at once.
  EXPECT_GE(written, 5);
  EXPECT_LE(written, 6);
  // No record is lost. Ada is serviced before Bob in each round, so even one written in the last
  // round can still reach him.
  EXPECT_EQ(spins.size(), static_cast<std::size_t>(written));
  EXPECT_EQ(spins.front(), 1.0f);

  // The other phone's copy is not its own, so it never writes.
  NetView fake(1000, 2);
  EXPECT_FALSE(fake.isOwnedHere());
}

TEST_F(NetClientTest, RecordsForAViewThatIsNotTheSendersAreDropped) {
  auto [a, b] = matchedPair();
  a->client.createObject("Car 2", {}, {0, 0, 0, 1});
  serviceAll();
  // B claims A's car as its own and streams it.
  NetView liar(1000, 2), onA(1000, 1);
  b->client.attachView(liar);
  a->client.attachView(onA);
  liar.setStreamHandler([](NetStream& stream) { stream.sendNext(NetVector3{9, 9, 9}); });
  int heard = 0;
  onA.setStreamHandler([&](NetStream& stream) {
    // Ada owns this view, so her handler also runs for writing; only reads count as heard.
    if (stream.isReading()) ++heard;
  });
  serviceAll(10);
  EXPECT_EQ(heard, 0);
  // Shows that records really were sent and stopped; otherwise a count of zero heard would prove
  // nothing.
  EXPECT_GT(hub_.rooms().stats().recordsDropped, 0u);
  EXPECT_TRUE(log_.contains("does not own"));
}

TEST_F(NetClientTest, CallbacksComeOnlyFromService) {
  Phone& a = addPhone("Ada");
  a.events.clear();
  a.client.joinRandomRoom();
  // Lets the hub carry messages without servicing the phone, so the answer can be waiting while no
  // event is logged yet.
  hub_.pump();
  EXPECT_TRUE(a.events.empty());
  a.client.service(now_);
  EXPECT_THAT(a.events, ElementsAre("joinRandomFailed:1"));
}

TEST_F(NetClientTest, RoomIsRemovedWhenItsLastPlayerLeaves) {
  auto [a, b] = matchedPair();
  a->client.leaveRoom();
  serviceAll();
  EXPECT_EQ(hub_.rooms().roomCount(), 1u);
  // Destroys the phone, leaving b dangling. The null entry must also be popped before serviceAll,
  // which dereferences each one.
  phones_.back().reset();  // Bob's phone goes away without leaving
  phones_.pop_back();
  serviceAll();
  EXPECT_EQ(hub_.rooms().roomCount(), 0u);
  // Ada is in no room but still connected, so she remains the one peer.
  EXPECT_EQ(hub_.rooms().peerCount(), 1u);
}

TEST_F(NetClientTest, ARemoteCallToAMissingViewOrNameIsLoggedNotFatal) {
  auto [a, b] = matchedPair();
  NetView onA(4);
  a->client.attachView(onA);
  // The call goes to both phones and fails differently on each: Ada has the view but no handler by
  // that name, and Bob has no view 4.
  onA.rpc("Nobody", RpcTarget::All);
  serviceAll();
  EXPECT_TRUE(log_.contains("view 4 has no remote call \"Nobody\""));
  EXPECT_TRUE(log_.contains("for view 4, which is not here"));
  NetView duplicate(4);
  EXPECT_FALSE(a->client.attachView(duplicate));
  EXPECT_TRUE(log_.containsError("already has the number 4"));
}

}  // namespace
}  // namespace nm::net
