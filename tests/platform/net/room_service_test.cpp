/*
 * The room service is driven directly, with no client or transport between. Encoded client
 * messages go in through received, time goes in through peerConnected and tick, and what the
 * service sends comes back through an output that decodes it and files it per peer. Replies are
 * recorded by the time a call returns, so the tests read them at once. The fixture lowers some
 * limits so that a few messages reach them; the tests without the fixture set up a service of
 * their own.
 */
#include "platform/net/server/room_service.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/core/log.h"
#include "platform/net/stream_record.h"

namespace nm::net {
namespace {

// Records what the service sends, decoded, per peer.
class RecordingOutput final : public ServerOutput {
public:
  void send(PeerId peer, Channel channel, std::span<const std::uint8_t> bytes) override {
    // Stream records have their own encoding and are not a ServerMessage, so they are counted per
    // peer and not decoded.
    if (channel == Channel::Stream) {
      ++records[peer];
      return;
    }
    ServerMessage message;
    std::string error;
    // On a decoding failure ASSERT marks the test failed and returns from send, so no half-read
    // message is filed.
    ASSERT_TRUE(decode(bytes, message, error)) << error;
    received[peer].push_back(std::move(message));
  }
  // Only takes a note and never calls back into the service, which must therefore forget the peer
  // by itself. The peerCount check after two timeouts relies on that.
  void disconnect(PeerId peer) override { disconnected.push_back(peer); }

  // Picks one message type out of everything sent to the peer since the start, oldest first, so
  // expected counts include replies to earlier steps. A peer that was sent nothing gives an empty
  // list.
  template <class T>
  std::vector<T> all(PeerId peer) const {
    std::vector<T> result;
    if (auto it = received.find(peer); it != received.end()) {
      for (const auto& m : it->second) {
        if (auto* t = std::get_if<T>(&m)) result.push_back(*t);
      }
    }
    return result;
  }

  std::map<PeerId, std::vector<ServerMessage>> received;
  std::map<PeerId, int> records;
  std::vector<PeerId> disconnected;
};

class RoomServiceTest : public ::testing::Test {
protected:
  // out_ is declared before service_, so it exists when it is handed over here and outlives the
  // service.
  RoomServiceTest() : service_(limits(), out_) {}
  static ServerLimits limits() {
    ServerLimits l;
    l.maxRooms = 2;
    l.maxKeptMessagesPerRoom = 3;
    l.helloTimeoutMs = 1000;
    l.offerMs = 1'000'000;  // rooms stay offered here; RoomServiceSquatters tests the window
    return l;
  }
  void sendFrom(PeerId peer, const ClientMessage& message) { service_.received(peer, Channel::Reliable, encode(message)); }
  // Connects at time 0 and uses the peer number as the address too, so each peer has an address of
  // its own and limits per address stay out of the way.
  PeerId greeted(PeerId peer) {
    service_.peerConnected(peer, 0, peer);
    sendFrom(peer, HelloMsg{"v1", std::to_string(peer)});
    return peer;
  }

  LogCapture log_;
  RecordingOutput out_;
  RoomService service_;
};

TEST_F(RoomServiceTest, AMalformedMessageDisconnectsOnlyItsSender) {
  greeted(1);
  greeted(2);
  // Peers 1 and 2 share a room as bystanders; its player count at the end shows that the bad peers
  // did not disturb it.
  sendFrom(1, CreateRoomMsg{"r", RoomOptions{2, true, true, {}}, {}});
  sendFrom(2, JoinRandomMsg{});
  const std::vector<std::vector<std::uint8_t>> garbage = {
      {0xc1}, {0x93, 0x01}, {0xdd, 0xff, 0xff, 0xff, 0xff}, {}};
  PeerId next = 10;
  for (const auto& bytes : garbage) {
    // Each sample needs a fresh peer, because the one before has been disconnected. Numbering from
    // 10 keeps clear of the bystanders.
    const PeerId bad = greeted(next++);
    service_.received(bad, Channel::Reliable, bytes);
    EXPECT_EQ(out_.disconnected.back(), bad);
  }
  // A bad stream record on the stream channel is malformed too.
  const PeerId badStream = greeted(next++);
  const std::vector<std::uint8_t> notARecord = {'S', 0, 0};
  service_.received(badStream, Channel::Stream, notARecord);
  EXPECT_EQ(out_.disconnected.back(), badStream);

  // Four bad messages and one bad record make five; the exact size shows that nobody else was
  // dropped.
  EXPECT_EQ(out_.disconnected.size(), garbage.size() + 1);
  EXPECT_EQ(service_.findRoom("r")->playerCount, 2);
  EXPECT_EQ(service_.stats().malformed, garbage.size() + 1);
  EXPECT_TRUE(log_.contains("malformed"));
}

TEST_F(RoomServiceTest, SilentOrOutOfOrderPeersAreDropped) {
  service_.peerConnected(1, 0, 1);
  service_.peerConnected(2, 500, 2);
  greeted(3);
  service_.tick(999);
  EXPECT_TRUE(out_.disconnected.empty());
  // The 1000 ms limit runs from each peer's own connection. At 1200 peer 1 is over it, while peer
  // 2, connected at 500, has waited 700 and is dropped at exactly 1500.
  service_.tick(1200);
  EXPECT_EQ(out_.disconnected, std::vector<PeerId>{1});
  service_.tick(1500);
  EXPECT_EQ(out_.disconnected, (std::vector<PeerId>{1, 2}));
  EXPECT_EQ(service_.peerCount(), 1u);

  service_.peerConnected(4, 2000, 4);
  sendFrom(4, JoinRandomMsg{});  // before Hello
  EXPECT_EQ(out_.disconnected.back(), 4u);
  // Greeting twice is as much out of order as not greeting first: either way the peer is
  // disconnected at once.
  sendFrom(3, HelloMsg{"v1", "again"});
  EXPECT_EQ(out_.disconnected.back(), 3u);
}

TEST_F(RoomServiceTest, RoomsAndKeptMessagesAreCapped) {
  greeted(1);
  greeted(2);
  greeted(3);
  sendFrom(1, CreateRoomMsg{"a", {}, {}});
  sendFrom(2, CreateRoomMsg{"b", {}, {}});
  sendFrom(3, CreateRoomMsg{"c", {}, {}});
  ASSERT_EQ(out_.all<OperationFailedMsg>(3).size(), 1u);
  EXPECT_EQ(out_.all<OperationFailedMsg>(3)[0].code, static_cast<std::int32_t>(ErrorCode::ServerFull));
  // Options that name no size get the service's limit per room, which the fixture leaves at its
  // default.
  EXPECT_EQ(service_.findRoom("a")->maxPlayers, ServerLimits{}.maxPlayersPerRoom);

  // The cap is three, so the fourth call is refused whole: it is neither kept nor relayed, and its
  // sender hears three calls back and one failure.
  for (int i = 0; i < 4; ++i) sendFrom(1, RpcMsg{1, "Kept", RpcTarget::AllKept, {}});
  EXPECT_EQ(service_.findRoom("a")->keptMessages, 3u);
  EXPECT_EQ(out_.all<RpcEventMsg>(1).size(), 3u);
  ASSERT_EQ(out_.all<OperationFailedMsg>(1).size(), 1u);
  EXPECT_EQ(out_.all<OperationFailedMsg>(1)[0].code, static_cast<std::int32_t>(ErrorCode::KeptLimit));

  // Remote calls to views nobody created are refused.
  sendFrom(2, RpcMsg{1234, "X", RpcTarget::All, {}});
  EXPECT_EQ(out_.all<OperationFailedMsg>(2).back().code, static_cast<std::int32_t>(ErrorCode::InvalidArgument));
}

TEST_F(RoomServiceTest, PropertiesAreBoundedInSize) {
  greeted(1);
  sendFrom(1, CreateRoomMsg{"a", {}, {}});
  const Bytes picture(60 * 1024, 7);
  sendFrom(1, SetPlayerPropertiesMsg{1, {{"PlayerTexture", picture}}});
  EXPECT_TRUE(out_.all<OperationFailedMsg>(1).empty());
  // The same size was accepted a moment ago. Under a second key it adds to the first picture,
  // making 122,880 bytes in total, and that sum is refused. Only the first change is sent back.
  sendFrom(1, SetPlayerPropertiesMsg{1, {{"Another", picture}}});
  ASSERT_EQ(out_.all<OperationFailedMsg>(1).size(), 1u);
  EXPECT_EQ(out_.all<PlayerPropertiesMsg>(1).size(), 1u);
}

TEST_F(RoomServiceTest, SceneViewStreamsComeOnlyFromTheMaster) {
  greeted(1);
  greeted(2);
  sendFrom(1, CreateRoomMsg{"a", {}, {}});
  sendFrom(2, JoinRandomMsg{});
  std::vector<std::uint8_t> record;
  const std::vector<NetValue> values = {NetValue(1.0f)};
  ASSERT_TRUE(encodeStreamRecord(5, values, record));
  service_.received(1, Channel::Stream, record);
  // The same record from both peers: view 5 has no creator, so the master's copy is relayed to the
  // other player and peer 2's is dropped.
  service_.received(2, Channel::Stream, record);
  EXPECT_EQ(out_.records[2], 1);
  // Looking up a peer that received nothing inserts a zero, so this also holds when there was no
  // entry. The sender gets no echo.
  EXPECT_EQ(out_.records[1], 0);
  EXPECT_EQ(service_.stats().recordsRelayed, 1u);
  EXPECT_EQ(service_.stats().recordsDropped, 1u);
}

TEST_F(RoomServiceTest, GreetedPeersOutsideARoomTooLongAreDropped) {
  greeted(1);  // never joins
  greeted(2);
  greeted(3);
  // With three seats and two players the room never fills, so the closing of full rooms that do
  // not start plays no part here.
  sendFrom(2, CreateRoomMsg{"a", RoomOptions{3, true, true, {}}, {}});
  sendFrom(3, JoinRandomMsg{});
  service_.tick(50'000);
  // received takes no time, so leaving is dated by the last tick. Peer 3's minute starts at 50,000
  // and would end at 110,000.
  sendFrom(3, LeaveRoomMsg{});
  service_.tick(59'999);
  EXPECT_TRUE(out_.disconnected.empty());
  service_.tick(60'000);
  EXPECT_EQ(out_.disconnected, std::vector<PeerId>{1});
  sendFrom(3, JoinRandomMsg{});  // back in a room before its limit: kept
  service_.tick(200'000);
  EXPECT_EQ(out_.disconnected, std::vector<PeerId>{1});
  sendFrom(3, LeaveRoomMsg{});
  // The wait starts afresh with each departure: having left at 200,000, peer 3 is still there at
  // 259,999 and goes at 260,000.
  service_.tick(259'999);
  EXPECT_EQ(out_.disconnected.size(), 1u);
  service_.tick(260'000);
  EXPECT_EQ(out_.disconnected, (std::vector<PeerId>{1, 3}));
  EXPECT_EQ(service_.stats().idleDropped, 2u);
  EXPECT_EQ(service_.findRoom("a")->playerCount, 1);
}

TEST(RoomServiceJoinRandom, SpreadsJoinersOverEveryJoinableRoom) {
  LogCapture log;
  RecordingOutput out;
  RoomService service(ServerLimits{}, out, 42);
  constexpr int kRooms = 10, kJoiners = 400;
  for (PeerId id = 1; id <= kRooms; ++id) {
    service.peerConnected(id, 0, id);
    service.received(id, Channel::Reliable, encode(ClientMessage(HelloMsg{"v1", "host"})));
    // Two seats with the host in one leave a single seat free per room.
    const CreateRoomMsg create{"room" + std::to_string(id), RoomOptions{2, true, true, {}}, {}};
    service.received(id, Channel::Reliable, encode(ClientMessage(create)));
  }
  std::map<std::string, int> landed;
  const PeerId joiner = 1000;
  service.peerConnected(joiner, 0, joiner);
  service.received(joiner, Channel::Reliable, encode(ClientMessage(HelloMsg{"v1", "joiner"})));
  for (int i = 0; i < kJoiners; ++i) {
    service.received(joiner, Channel::Reliable, encode(ClientMessage(JoinRandomMsg{})));
    // Leaving after each join frees the seat again, so all ten rooms are open to every draw.
    service.received(joiner, Channel::Reliable, encode(ClientMessage(LeaveRoomMsg{})));
  }
  for (const RoomJoinedMsg& joined : out.all<RoomJoinedMsg>(joiner)) ++landed[joined.name];
  ASSERT_EQ(landed.size(), static_cast<std::size_t>(kRooms));
  for (const auto& [room, count] : landed) {
    // An even spread is 400 / 10 = 40 joins per room; anything strictly between 20 and 80 passes,
    // which leaves space for chance.
    EXPECT_GT(count, kJoiners / kRooms / 2) << room;
    EXPECT_LT(count, kJoiners / kRooms * 2) << room;
  }
}

// Rooms made only to hold players: an address has a few waiting at most, a room left waiting goes stale
// and is no longer offered, and a room that fills but does not start is closed.
TEST(RoomServiceSquatters, RoomsThatHoldPlayersWithoutStartingAreNotOfferedOrAreClosed) {
  LogCapture log;
  RecordingOutput out;
  ServerLimits limits;
  RoomService service(limits, out, 7);
  auto send = [&](PeerId id, const ClientMessage& message) { service.received(id, Channel::Reliable, encode(message)); };
  auto connect = [&](PeerId id, PeerAddress address, std::uint64_t now) {
    service.peerConnected(id, now, address);
    send(id, HelloMsg{"v1", "p"});
  };
  auto create = [&](PeerId id) { send(id, CreateRoomMsg{"r" + std::to_string(id), RoomOptions{2, true, true, {}}, {}}); };
  // Gives the room the peer entered last, or an empty string if it never joined one.
  auto joinedRoom = [&](PeerId id) {
    const auto joined = out.all<RoomJoinedMsg>(id);
    return joined.empty() ? std::string() : joined.back().name;
  };

  // One address: its allowance of waiting rooms, then a refusal.
  constexpr PeerAddress kSquatter = 99;
  // One more than the allowance, all from one address: the last peer is refused and leaves no room
  // behind.
  for (PeerId id = 1; id <= limits.openRoomsPerAddress + 1; ++id) {
    connect(id, kSquatter, 0);
    create(id);
  }
  const PeerId refused = static_cast<PeerId>(limits.openRoomsPerAddress + 1);
  ASSERT_EQ(out.all<OperationFailedMsg>(refused).size(), 1u);
  EXPECT_EQ(out.all<OperationFailedMsg>(refused)[0].code, static_cast<std::int32_t>(ErrorCode::NotAllowed));
  EXPECT_EQ(service.roomCount(), limits.openRoomsPerAddress);

  // Past the offer window those rooms stay, but a joiner is told there is no match and makes its own,
  // which the next joiner finds.
  service.tick(limits.offerMs);
  connect(100, 100, limits.offerMs);
  send(100, JoinRandomMsg{});
  ASSERT_EQ(out.all<OperationFailedMsg>(100).size(), 1u);
  EXPECT_EQ(out.all<OperationFailedMsg>(100)[0].code, static_cast<std::int32_t>(ErrorCode::NoMatch));
  create(100);
  connect(101, 101, limits.offerMs);
  send(101, JoinRandomMsg{});
  // The older rooms are no longer offered, so "r100", made just now, is the only possible match.
  EXPECT_EQ(joinedRoom(101), "r100");

  // A room where only its creator makes a car is closed once the start bound has passed, with both
  // players out; the room where both made one stays.
  connect(20, 20, limits.offerMs);
  create(20);
  connect(21, 21, limits.offerMs);
  send(21, JoinRandomMsg{});
  // "r100" is full by now, which leaves "r20" as the only room peer 21 can land in.
  EXPECT_EQ(joinedRoom(21), "r20");
  send(20, CreateObjectMsg{"Car", {}, {0, 0, 0, 1}});
  send(100, CreateObjectMsg{"Car", {}, {0, 0, 0, 1}});
  send(101, CreateObjectMsg{"Car", {}, {0, 0, 0, 1}});
  // "r20" was made and filled at offerMs, so its start bound runs from there: it stands one
  // millisecond before the bound and is gone on it.
  service.tick(limits.offerMs + limits.startTimeoutMs - 1);
  EXPECT_TRUE(service.findRoom("r20"));
  service.tick(limits.offerMs + limits.startTimeoutMs);
  EXPECT_FALSE(service.findRoom("r20"));
  EXPECT_EQ(out.all<LeftRoomMsg>(20).size(), 1u);
  EXPECT_EQ(out.all<LeftRoomMsg>(21).size(), 1u);
  EXPECT_TRUE(out.all<PlayerLeftMsg>(21).empty());  // told of the closing, not of the other leaving
  EXPECT_EQ(service.findRoom("r100")->playerCount, 2);
  // Counts "r20" alone. The squatter's rooms never filled, and the one that started stays.
  EXPECT_EQ(service.stats().unstartedClosed, 1u);
}

TEST(RoomServiceBudget, OverTheBudgetTheHeaviestPeersGoUntilItIsMet) {
  LogCapture log;
  RecordingOutput out;
  ServerLimits limits;
  // Eight pictures of 61,440 bytes come to 491,520, well over this budget of 307,200, before
  // anything else the service holds is counted.
  limits.memoryBudgetBytes = 300 * 1024;
  limits.maxKeptBytesPerPeer = 1024;
  RoomService service(limits, out, 1);
  auto send = [&](PeerId id, const ClientMessage& message) {
    service.received(id, Channel::Reliable, encode(message));
  };
  const Bytes picture(60 * 1024, 7);
  constexpr PeerId kHeavy = 8, kLight = 4;
  for (PeerId id = 1; id <= kHeavy + kLight; ++id) {
    service.peerConnected(id, 0, id);
    send(id, HelloMsg{"v1", "p"});
    send(id, CreateRoomMsg{"", RoomOptions{2, true, true, {}}, {}});
    // Each peer is alone in a room it created, so its player number is 1.
    if (id <= kHeavy) send(id, SetPlayerPropertiesMsg{1, {{"PlayerTexture", picture}}});
  }
  // The service may run over the budget between ticks; tick is what brings it back under.
  ASSERT_GT(service.heldBytes(), limits.memoryBudgetBytes);
  service.tick(1);
  EXPECT_LE(service.heldBytes(), limits.memoryBudgetBytes);
  EXPECT_EQ(service.stats().budgetDropped, out.disconnected.size());
  // Dropping three would leave five pictures, exactly 307,200 bytes, and the remaining peers'
  // other data would push that over. The fourth brings the pictures down to 245,760.
  EXPECT_EQ(out.disconnected.size(), 4u);
  // Which four go is left open, only that they come from the peers holding pictures, numbers 1 to
  // 8.
  for (PeerId dropped : out.disconnected) EXPECT_LE(dropped, kHeavy);
  EXPECT_TRUE(log.contains("over its share"));

  // Kept calls count against their sender's own allowance too.
  const PeerId light = kHeavy + 1;
  // One call with 600 characters fits the sender's allowance of 1024 bytes; two do not, so the
  // second is refused while the peer stays connected.
  const std::vector<NetValue> args = {NetValue(std::string(600, 'x'))};
  send(light, RpcMsg{1, "Kept", RpcTarget::AllKept, args});
  send(light, RpcMsg{1, "Kept", RpcTarget::AllKept, args});
  ASSERT_EQ(out.all<OperationFailedMsg>(light).size(), 1u);
  EXPECT_EQ(out.all<OperationFailedMsg>(light)[0].code, static_cast<std::int32_t>(ErrorCode::KeptLimit));
}

}  // namespace
}  // namespace nm::net
