// The game's managers in one owner: made on first use in the current set,
// torn down last made first, stand-ins given when the set is built.
#include "core/GameManagers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Singleton.h"
#include "screens/run/RunControl.h"

namespace {

std::vector<std::string> torn;

template <const char* Name>
class NamedManager : public Singleton<NamedManager<Name>> {
public:
  ~NamedManager() override { torn.push_back(Name); }
  void Dispose() override {}

private:
  friend class Singleton<NamedManager<Name>>;
  NamedManager() = default;
};

constexpr char kFirst[] = "first";
constexpr char kSecond[] = "second";
using First = NamedManager<kFirst>;
using Second = NamedManager<kSecond>;

// Makes Second from inside its own Init, as managers reach for others while setting up.
class Leaning : public Singleton<Leaning> {
public:
  void Dispose() override {}
  void Release() override { Singleton::Release(); }

protected:
  void Init() override {
    Singleton::Init();
    Second::Instance();
  }

private:
  friend class Singleton<Leaning>;
  Leaning() = default;
};

TEST(GameManagersTest, ManagersAreTornDownLastMadeFirstWhenTheirSetGoes) {
  torn.clear();
  {
    GameManagers set;
    First::Instance();
    Leaning::Instance();  // makes Second during its Init, after itself
    EXPECT_EQ(set.Count(), 3u);
    EXPECT_TRUE(torn.empty());
  }
  EXPECT_EQ(torn, (std::vector<std::string>{kSecond, kFirst}));
}

TEST(GameManagersTest, ASetBuiltInsideAnotherAnswersUntilItGoes) {
  First& outer = First::Instance();
  {
    GameManagers inner;
    EXPECT_NE(&First::Instance(), &outer);
    EXPECT_EQ(&GameManagers::Current(), &inner);
  }
  EXPECT_EQ(&First::Instance(), &outer);
}

TEST(GameManagersTest, AReleasedManagerStaysValidUntilItsSetGoesAndTheNextInstanceIsNew) {
  torn.clear();
  {
    GameManagers set;
    Leaning& old = Leaning::Instance();
    old.Release();
    Leaning& fresh = Leaning::Instance();
    EXPECT_NE(&fresh, &old);
    EXPECT_EQ(&Leaning::Instance(), &fresh);
    EXPECT_EQ(set.Count(), 3u) << "the released one is still held";
  }
  EXPECT_EQ(torn, std::vector<std::string>{kSecond});
}

TEST(GameManagersTest, ASetStartsWithTheStandInsItWasBuiltWith) {
  auto control = std::make_unique<RunControl>();
  control->bootSongId = 1007;
  GameSeams seams;
  seams.Provide(std::move(control));
  {
    GameManagers set(std::move(seams));
    EXPECT_EQ(RunControl::Get().bootSongId, 1007);
  }
  EXPECT_EQ(RunControl::Get().bootSongId, 0);
}

}  // namespace
