/*
 * Drives the registry and the filter parser in memory, without sockets. The fixture hands over
 * built datagrams with a chosen port, address and time, and collects the replies and change
 * notices. A listing takes two steps, a registration answered by a challenge and an echo that
 * brings it back, so both have to come in that order from one address and port. Refusals show up
 * as counters and an empty reply. The filter is tested by a table of texts run against a single
 * game.
 */
#include "matchserver/MatchRegistry.h"
#include "matchserver/MatchFilter.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

using namespace matchserver;
namespace MP = platform::MatchProtocol;

namespace {

// In network byte order, as inet_addr returns it: on a little-endian machine the last octet lies
// in the top byte.
const uint32_t kHostIp = inet_addr("127.0.0.2");

// Both callbacks capture this, so an instance must stay where it was built.
struct Registry {
    Registry()
        : m_Registry(m_Limits, m_Counters, [this](uint8_t* bytes, size_t size) {
              // The first draw fills the bytes with 1, the next with 2, so challenges are
              // predictable and an all-zero echo is wrong for the first one.
              std::memset(bytes, ++m_Draw, size);
              return true;
          })
    {
        m_Registry.SetChangeListener([this](ListingChange change, const MatchListing& listing) {
            // Noted as kind:id with the kind as a number: "0:1" is listing 1 appearing; 1 stands
            // for changed keys and 2 for removal.
            m_Changes.push_back(std::to_string(change) + ":" + std::to_string(listing.m_Id));
        });
    }

    std::vector<uint8_t> Send(const std::vector<uint8_t>& datagram, uint16_t port = 4000, double now = 0.0,
                              uint32_t ip = kHostIp)
    {
        // Fresh for each call, so an empty result means that the registry answered nothing.
        std::vector<uint8_t> reply;
        m_Registry.HandleDatagram(datagram.data(), datagram.size(), ip, port, now, reply);
        return reply;
    }

    // Registers and echoes; the listing's id.
    void Join(const std::string& token, const MP::KeyValues& keys, uint16_t port = 4000, double now = 0.0)
    {
        // A failed assertion leaves only Join; the calling test runs on.
        const std::vector<uint8_t> challenge =
            Send(MP::BuildRegister("qvnegame", "Kq7vM2", token, "10.0.0.5:3369", keys), port, now);
        uint8_t bytes[MP::kChallengeBytes];
        ASSERT_TRUE(MP::ParseChallenge(challenge.data(), challenge.size(), bytes));
        Send(MP::BuildEcho(token, bytes), port, now);
    }

    // The members down to m_Draw must be declared before m_Registry, whose construction takes the
    // limits, the counters and the byte source.
    MatchLimits m_Limits;
    MatchCounters m_Counters;
    uint8_t m_Draw = 0;
    MatchRegistry m_Registry;
    std::vector<std::string> m_Changes;
};

} // namespace

TEST(MatchRegistry, ListingShowsOnlyAfterItsEchoAndOnlyItsOwnerChangesIt)
{
    Registry r;
    const auto registration =
        MP::BuildRegister("qvnegame", "Kq7vM2", "tok1", "10.0.0.5:3369", {{"hostname", "A"}});
    const std::vector<uint8_t> challenge = r.Send(registration);
    EXPECT_EQ(challenge.size(), 12u);
    EXPECT_TRUE(r.m_Registry.GetListings().empty()) << "not echoed yet";

    // A wrong challenge, or the right one from another port, is no echo.
    uint8_t bytes[MP::kChallengeBytes];
    ASSERT_TRUE(MP::ParseChallenge(challenge.data(), challenge.size(), bytes));
    uint8_t wrong[MP::kChallengeBytes] = {};
    r.Send(MP::BuildEcho("tok1", wrong));
    r.Send(MP::BuildEcho("tok1", bytes), 4001);
    EXPECT_TRUE(r.m_Registry.GetListings().empty());
    // Wrong bytes and the wrong port share this counter, so 2 shows that each was refused.
    EXPECT_EQ(r.m_Counters.Get(REFUSED_BAD_ECHO), 2u);

    // The refused echoes left the registration pending, so the right one still completes it.
    r.Send(MP::BuildEcho("tok1", bytes));
    ASSERT_EQ(r.m_Registry.GetListings().size(), 1u);
    EXPECT_EQ(r.m_Changes, std::vector<std::string>{"0:1"});

    // Forged update and removal from another port change nothing.
    r.Send(MP::BuildRegister("qvnegame", "Kq7vM2", "tok1", "", {{"hostname", "Forged"}}), 4001);
    r.Send(MP::BuildRemove("tok1"), 4001);
    EXPECT_EQ(r.m_Counters.Get(REFUSED_FORGED), 2u);
    EXPECT_EQ(r.m_Registry.GetListings().begin()->second.m_Keys, (MP::KeyValues{{"hostname", "A"}}));

    r.Send(MP::BuildRegister("qvnegame", "Kq7vM2", "tok1", "", {{"hostname", "B"}}));
    r.Send(MP::BuildRegister("qvnegame", "Kq7vM2", "tok1", "", {{"hostname", "B"}})); // a plain heartbeat
    r.Send(MP::BuildRemove("tok1"));
    EXPECT_TRUE(r.m_Registry.GetListings().empty());
    // Two registrations with hostname B gave one "1:1": a repeat with unchanged keys raises no
    // notice.
    EXPECT_EQ(r.m_Changes, (std::vector<std::string>{"0:1", "1:1", "2:1"}));
}

TEST(MatchRegistry, RefusalsAndExpiry)
{
    Registry r;
    // Another game's name or key, an oversized or broken datagram.
    EXPECT_TRUE(r.Send(MP::BuildRegister("othergame", "Kq7vM2", "t", "", {})).empty());
    EXPECT_TRUE(r.Send(MP::BuildRegister("qvnegame", "wrong", "t", "", {})).empty());
    EXPECT_TRUE(r.Send(std::vector<uint8_t>(1401, 'Q')).empty());
    EXPECT_TRUE(r.Send({'Q', 'V', 'M', 'R', 0}).empty());
    EXPECT_EQ(r.m_Counters.Get(REFUSED_WRONG_GAME), 2u);
    // The 1401 bytes count as oversized only, not also as a bad datagram.
    EXPECT_EQ(r.m_Counters.Get(REFUSED_OVERSIZED_DATAGRAM), 1u);
    EXPECT_EQ(r.m_Counters.Get(REFUSED_BAD_DATAGRAM), 1u);

    // Four listings an address; the fifth registration is refused.
    for (int32_t i = 0; i < 4; ++i)
        r.Join("t" + std::to_string(i), {}, static_cast<uint16_t>(4000 + i), 10.0 * i);
    // Last heard at 0, 10, 20 and 30 s, from ports 4000 to 4003: the limit goes by address,
    // whatever the port.
    EXPECT_EQ(r.m_Registry.GetListings().size(), 4u);
    EXPECT_TRUE(r.Send(MP::BuildRegister("qvnegame", "Kq7vM2", "t9", "", {}), 4009, 30.0).empty());
    EXPECT_EQ(r.m_Counters.Get(REFUSED_ADDRESS_FULL), 1u);

    // Three missed 20 s heartbeats expire a listing, and free its place.
    r.m_Registry.Expire(60.0);
    // The oldest listing is exactly 60 s old here and still stays; at 60.5 it goes, while the one
    // from 10 s is only 50.5 s old.
    EXPECT_EQ(r.m_Registry.GetListings().size(), 4u);
    r.m_Registry.Expire(60.5);
    EXPECT_EQ(r.m_Registry.GetListings().size(), 3u);
    EXPECT_EQ(r.m_Counters.m_Expired, 1u);
    EXPECT_FALSE(r.Send(MP::BuildRegister("qvnegame", "Kq7vM2", "t9", "", {}), 4009, 61.0).empty());
}

TEST(MatchRegistry, TheWholeServerHasItsLimitToo)
{
    Registry r;
    // Set before small is built from these limits; small also counts into r's counters.
    r.m_Limits.m_MaxListings = 2;
    MatchRegistry small(r.m_Limits, r.m_Counters, [](uint8_t* bytes, size_t size) {
        std::memset(bytes, 7, size);
        return true;
    });
    std::vector<uint8_t> reply;
    for (int32_t i = 0; i < 3; ++i) {
        const auto datagram = MP::BuildRegister("qvnegame", "Kq7vM2", "x" + std::to_string(i), "", {});
        small.HandleDatagram(datagram.data(), datagram.size(), kHostIp + static_cast<uint32_t>(i << 24), 5,
                             0.0, reply);
    }
    // Nothing was echoed, so registrations still pending already use up the server's places.
    EXPECT_EQ(small.GetPendingCount(), 2u);
    EXPECT_EQ(r.m_Counters.Get(REFUSED_LISTINGS_FULL), 1u);
}

TEST(MatchFilter, ParsesItsFiveFormsAndNothingElse)
{
    struct Case {
        const char* m_Text;
        bool m_bParses;
        bool m_bMatches; // against the game below
    };
    const MP::KeyValues game = {
        {"hostname", "Ada : It's on"}, {"numplayers", "3"}, {"password", "0"}, {"gamever", "1.4"}};
    for (const Case& c : {
             // A doubled quote stands for one, so '%It''s%' looks for It's, and the lower-case
             // it's fails because case counts. The refused rows differ from a valid form by
             // little, such as a second space or a number of eleven digits.
             Case{"", true, true},
             Case{"password = 0", true, true},
             Case{"numplayers >= 2 and hostname like '%It''s%'", true, true},
             Case{"numplayers >= 4", true, false},
             Case{"numplayers <= 3 and gamever = '1.4'", true, true},
             Case{"gamever = '1.5'", true, false},
             Case{"hostname like '%100%%'", true, false}, // a literal '%', no wildcard
             Case{"hostname like '%it''s%'", true, false},
             Case{"numplayers >= 2 or 1 = 1", false, false},
             Case{"numplayers >= 2 and ", false, false},
             Case{"hostname like '%x' and password = 0", false, false}, // no closing '%'
             Case{"hostname like '%x%", false, false},
             Case{"numplayers >= -1", false, false},
             Case{"numplayers >= 12345678901", false, false},
             Case{"password = 1", false, false},
             Case{"numplayers  >= 2", false, false},
         }) {
        MatchFilter filter;
        EXPECT_EQ(MatchFilter::Parse(c.m_Text, filter), c.m_bParses) << c.m_Text;
        if (c.m_bParses) {
            EXPECT_EQ(filter.Matches(game), c.m_bMatches) << c.m_Text;
        }
    }
}
