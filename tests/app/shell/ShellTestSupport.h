#pragma once

#include "platform/DefaultsStore.h"

#include <QDirIterator>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace norvanta::app::test {

// A defaults store that also records every write and removal, in order, as "set key=value" or
// "remove key".
class RecordingDefaultsStore final : public platform::MemoryDefaultsStore {
public:
    void set(const std::string& key, platform::DefaultsValue value) override {
        std::string text;
        if (const auto* s = std::get_if<std::string>(&value))
            text = *s;
        else if (const auto* b = std::get_if<bool>(&value))
            text = *b ? "true" : "false";
        else if (const auto* i = std::get_if<std::int64_t>(&value))
            text = std::to_string(*i);
        else
            text = "<date>";
        writes.push_back("set " + key + "=" + text);
        MemoryDefaultsStore::set(key, std::move(value));
    }
    void remove(const std::string& key) override {
        writes.push_back("remove " + key);
        MemoryDefaultsStore::remove(key);
    }

    std::vector<std::string> writes;
};

// Installs a fresh recording store for each test and restores the previous one afterwards.
class DefaultsFixture : public ::testing::Test {
protected:
    void SetUp() override { platform::installDefaults(&store); }
    void TearDown() override { platform::installDefaults(&fallbackStore()); }
    static platform::MemoryDefaultsStore& fallbackStore() {
        static platform::MemoryDefaultsStore fallback;
        return fallback;
    }

    RecordingDefaultsStore store;
};

// Every QML layout of this source tree: its file name and its text.
inline std::vector<std::pair<QString, QString>> layoutSources() {
    std::vector<std::pair<QString, QString>> layouts;
    QDirIterator files(QStringLiteral(NORVANTA_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
            continue;
        }
        layouts.emplace_back(file.fileName(), QString::fromUtf8(file.readAll()));
    }
    return layouts;
}

}  // namespace norvanta::app::test
