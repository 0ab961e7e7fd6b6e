/** @file reporting_fixture.h A fresh reporting context for each test: scripted boxes, the OEM code
 * page 850 and a temporary program directory that can hold a message file. */
#pragma once

#include "messages/message_builder.h"
#include "messages/reporting.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

namespace qv97::messages {

class ReportingTest : public testing::Test {
protected:
    ReportingTest() {
        sys.ui = std::make_unique<platform::ScriptedUserInterface>();
        ui = static_cast<platform::ScriptedUserInterface*>(sys.ui.get());
        r.ProgPath = dir + "/";
    }

    /// Puts a message file made of these messages in the program directory, under a name in
    /// small letters: it must be found whatever the case of its name.
    void WriteMessages(const std::vector<MessageSource>& messages) {
        WriteFile(BuildMessageFile(messages, sys.codepage));
    }
    void WriteFile(const std::vector<std::uint8_t>& bytes) {
        test::WriteFileBytes(dir + "/fj7temsg.ifx", bytes);
    }

    test::TempDir temp{"qv97-msg"};
    const std::string dir = temp.path().string();
    platform::Services sys{platform::FileServices{}, platform::CodePage(850), nullptr};
    platform::ScriptedUserInterface* ui = nullptr;
    Reporting r{sys};
};

} // namespace qv97::messages
