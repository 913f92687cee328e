#include "settings/smtp_settings.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/paths.h"
#include "settings/settings_test_support.h"
#include "support/temp_folder.h"

namespace dvx {
namespace {

class SmtpSettingsTest : public test::SettingsTest {
  protected:
    std::filesystem::path file() const { return paths.programFile("Smtp.dat"); }
};

TEST_F(SmtpSettingsTest, WithoutTheFileMailGoesToTheLocalServer) {
    SmtpLoad load = loadSmtpSettings(paths, "ops@example.com");
    EXPECT_FALSE(load.warning);
    EXPECT_EQ(load.settings.ServerUrl, "smtp://localhost:25");
    EXPECT_EQ(load.settings.Sender, "ops@example.com");

    const std::string sender = loadSmtpSettings(paths, "ops").settings.Sender;
    EXPECT_EQ(sender.rfind("dorvexia@", 0), 0u) << sender;
    EXPECT_GT(sender.size(), std::string("dorvexia@").size());
}

TEST_F(SmtpSettingsTest, SavedSettingsReadBack) {
    saveSmtpSettings(paths, {"smtps://mail.example.com:465", "alarm@example.com"});
    EXPECT_EQ(test::fileText(file()), "smtps://mail.example.com:465\r\nalarm@example.com\r\n");
    EXPECT_EQ(test::fileMode(file()), 0600u);
    const SmtpLoad load = loadSmtpSettings(paths, "ops");
    EXPECT_EQ(load.settings.ServerUrl, "smtps://mail.example.com:465");
    EXPECT_EQ(load.settings.Sender, "alarm@example.com");

    // An empty line takes its default.
    test::writeFile(file(), "\r\nalarm@example.com\r\n");
    EXPECT_EQ(loadSmtpSettings(paths, "ops").settings.ServerUrl, "smtp://localhost:25");
}

TEST_F(SmtpSettingsTest, OtherUrlsAndLineBreaksAreRefused) {
    saveSmtpSettings(paths, {"SMTP://mail.example.com", "a@example.com"});
    const std::string saved = test::fileText(file());
    const SmtpSettings refused[] = {{"http://mail.example.com", "a@example.com"},
                                    {"file:///etc/passwd", "a@example.com"},
                                    {"smtp://", "a@example.com"},
                                    {"smtp://mail.example.com\r\nX", "a@example.com"},
                                    {"smtp://mail.example.com", "a@example.com\r\nBcc: x@y"},
                                    {"smtps://ops:hunter2@mail.example.com", "a@example.com"},
                                    {"http://ops:hunter2@mail.example.com", "a@example.com"}};
    for (const SmtpSettings& settings : refused) {
        try {
            saveSmtpSettings(paths, settings);
            ADD_FAILURE() << settings.ServerUrl << " was stored";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()).find("hunter2"), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(test::fileText(file()), saved);

    // A password typed into the file is dropped, and no message shows it.
    test::writeFile(file(), "smtp://ops:hunter2@mail.example.com:587/\r\n");
    const SmtpLoad typed = loadSmtpSettings(paths, "ops");
    EXPECT_EQ(typed.settings.ServerUrl, "smtp://mail.example.com:587/");
    ASSERT_TRUE(typed.warning);
    EXPECT_EQ(typed.warning->find("hunter2"), std::string::npos) << *typed.warning;

    // A hand-edited file cannot send mail anywhere but to a mail server.
    test::writeFile(file(), "file:///tmp/mail\r\na@example.com\r\n");
    const SmtpLoad load = loadSmtpSettings(paths, "ops");
    EXPECT_EQ(load.settings.ServerUrl, "smtp://localhost:25");
    EXPECT_EQ(load.settings.Sender, "a@example.com");
    ASSERT_TRUE(load.warning);
    EXPECT_NE(load.warning->find("file:///tmp/mail"), std::string::npos);
}

TEST(SmtpServerHost, OnlyThisMachineCountsAsLoopback) {
    for (const char* host : {"localhost", "LocalHost.", "127.0.0.1", "127.255.0.9", "::1", "[::1]",
                             "[::ffff:127.0.0.1]"}) {
        EXPECT_TRUE(isLoopbackHost(host)) << host;
    }
    for (const char* host : {"mail.example.com", "localhost.example.com", "128.0.0.1", "10.127.0.1",
                             "[::2]", "0.0.0.0", "127.1", ""}) {
        EXPECT_FALSE(isLoopbackHost(host)) << host;
    }
}

}  // namespace
}  // namespace dvx
