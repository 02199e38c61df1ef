#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "app/BookLocation.h"
#include "app/CommandLine.h"
#include "data/BookConnection.h"
#include "data/BookFile.h"

namespace fs = std::filesystem;

namespace {

struct Line {
    std::vector<std::string> words;
    bool help;
    bool version;
    const char* book;  // nullptr: none named
};

class CommandLine : public ::testing::TestWithParam<Line> {};

TEST_P(CommandLine, ReadsItsOwnOptionsAndLetsOthersPass) {
    std::vector<std::string> words = {"tillbook"};
    words.insert(words.end(), GetParam().words.begin(), GetParam().words.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    const StartOptions options = ReadCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(options.showHelp, GetParam().help);
    EXPECT_EQ(options.showVersion, GetParam().version);
    EXPECT_EQ(options.book.has_value(), GetParam().book != nullptr);
    if (GetParam().book && options.book) {
        EXPECT_EQ(*options.book, GetParam().book);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, CommandLine,
    ::testing::Values(
        Line{{}, false, false, nullptr}, Line{{"--help"}, true, false, nullptr},
        Line{{"-h"}, true, false, nullptr}, Line{{"--version"}, false, true, nullptr},
        Line{{"--book", "/tmp/家/账本.mdb"}, false, false, "/tmp/家/账本.mdb"},
        Line{{"--book=other"}, false, false, "other"},
        Line{{"-platform", "nosuch", "-reverse", "-style", "x"}, false, false, nullptr}));

// Runs with a working directory and XDG_DATA_HOME of its own, restoring both.
class BookPlace : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        m_previousDir = fs::current_path();
        const char* data = std::getenv("XDG_DATA_HOME");
        m_previousData = data ? data : "";
        setenv("XDG_DATA_HOME", (Root() / "xdg").c_str(), 1);
        fs::create_directories(Root() / "elsewhere");
        fs::current_path(Root() / "elsewhere");
    }
    void TearDown() override {
        fs::current_path(m_previousDir);
        setenv("XDG_DATA_HOME", m_previousData.c_str(), 1);
        SetBookDataSource("data.mdb");
    }
    fs::path Root() const { return fs::path(m_root.path().toStdString()); }

    QTemporaryDir m_root;
    fs::path m_previousDir;
    std::string m_previousData;
};

TEST_F(BookPlace, WithoutABookAtHandTheUsualOneIsMadeAndEntered) {
    EXPECT_EQ(EnterBook(std::nullopt), "");
    EXPECT_EQ(fs::current_path(), Root() / "xdg" / "tillbook");
    EXPECT_TRUE(CheckBook("data.mdb").empty());
    EXPECT_EQ(std::string(BookConnectionString()),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=data.mdb");
}

TEST_F(BookPlace, ABookInTheWorkingDirectoryIsKept) {
    CreateBook("data.mdb");
    EXPECT_EQ(EnterBook(std::nullopt), "");
    EXPECT_EQ(fs::current_path(), Root() / "elsewhere");
    EXPECT_FALSE(fs::exists(Root() / "xdg"));
}

TEST_F(BookPlace, ANamedBookIsOpenedInItsOwnFolderAndNeverMade) {
    fs::create_directories(Root() / "家");
    EXPECT_EQ(EnterBook((Root() / "家" / "旧账.mdb").string()), "");
    EXPECT_EQ(fs::current_path(), Root() / "家");
    EXPECT_EQ(std::string(BookConnectionString()),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=旧账.mdb");
    EXPECT_FALSE(fs::exists(Root() / "家" / "旧账.mdb"));

    EXPECT_EQ(EnterBook((Root() / "家").string()), "");
    EXPECT_EQ(std::string(BookConnectionString()),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=data.mdb");
    EXPECT_NE(EnterBook((Root() / "nosuch" / "data.mdb").string()), "");
}

TEST_F(BookPlace, ABookChosenInTheEnvironmentIsTakenAsItStandsAndTheCommandLineWins) {
    setenv("TILLBOOK_BOOK", "/srv/家/账本.mdb", 1);
    EXPECT_EQ(EnterBook(std::nullopt), "");
    EXPECT_EQ(std::string(BookConnectionString()),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/srv/家/账本.mdb");
    EXPECT_EQ(fs::current_path(), Root() / "elsewhere");
    EXPECT_FALSE(fs::exists(Root() / "xdg")) << "a chosen book is never made";

    fs::create_directories(Root() / "家");
    EXPECT_EQ(EnterBook((Root() / "家" / "旧账.mdb").string()), "");
    EXPECT_EQ(std::string(BookConnectionString()),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=旧账.mdb");
    unsetenv("TILLBOOK_BOOK");
}

// The configuration file as QSettings writes it; the environment wins over it, and a password
// written into either is never used or shown.
TEST_F(BookPlace, AServerBookIsChosenInTheConfigurationOrTheEnvironment) {
    setenv("XDG_CONFIG_HOME", (Root() / "config").c_str(), 1);
    QSettings(QString::fromStdString((Root() / "config" / "tillbook" / "tillbook.conf").string()),
              QSettings::IniFormat)
        .setValue("book", "postgresql://family:secret@nas:5432/tillbook?sslmode=prefer");
    EXPECT_EQ(std::string(BookConnectionString()),
              "postgresql://family@nas:5432/tillbook?sslmode=prefer");
    EXPECT_EQ(EnterBook(std::nullopt), "");
    EXPECT_EQ(fs::current_path(), Root() / "elsewhere") << "no folder is entered for a server";

    setenv("TILLBOOK_BOOK", "postgresql://other@pc/book", 1);
    EXPECT_EQ(std::string(BookConnectionString()), "postgresql://other@pc/book");
    unsetenv("TILLBOOK_BOOK");
    setenv("XDG_CONFIG_HOME", TILLBOOK_TEST_HOME "/config", 1);
}

TEST(Program, HelpAndVersionAnswerWithoutAWindow) {
    for (const auto& [option, expected] :
         {std::pair{"--help", "用法：tillbook [选项]"}, std::pair{"--version", "Tillbook 1.0.0"}}) {
        QProcess program;
        program.start(QStringLiteral(TILLBOOK_PROGRAM), {QString::fromUtf8(option)});
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(QString::fromUtf8(program.readAllStandardOutput())
                        .startsWith(QString::fromUtf8(expected)))
            << option;
    }
}

}  // namespace
