#include "platform/foundation/secure_store.h"

#include "platform/foundation/files.h"
#include "platform/foundation/keyring.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/system_log.h"

namespace platform {

namespace {

void note(const std::string& line)
{
    SystemLog::shared().write("SecureStore: " + line);
}

}

SecureStore::SecureStore()
    : m_file([] { return files::join(files::home(), "Library/Private/secure.json"); }, 0600, 0700)
{
}

SecureStore& SecureStore::standard()
{
    static SecureStore* store = new SecureStore;
    return *store;
}

void SecureStore::open() const
{
    if (m_opened)
        return;
    m_opened = true;
    m_place = Place::File;
    m_secrets.clear();
    m_home = files::home();
    std::string why;
    if (Settings::current().text("keyring") == "off") {
        note("the keyring is turned off (setting \"keyring\"); secrets are kept in the owner-only file " + m_file.filePath());
        return;
    }
    if (!keyring::sessionBusPresent()) {
        why = "no session bus";
    } else if (auto secrets = keyring::secretsOf(m_home, why)) {
        m_place = Place::Keyring;
        m_secrets.insert(secrets->begin(), secrets->end());
    }
    if (m_place == Place::File) {
        note("no keyring answered (" + why + "); secrets are kept in the owner-only file " + m_file.filePath());
        return;
    }

    // Secrets left in the file (written while no keyring answered) move into the keyring; the file goes
    // once all of them are there. The file is read here directly, so its store stays unopened until then.
    auto path = m_file.filePath();
    auto values = Value::parse(files::readFile(path).value_or(""));
    if (!values || !values->isObject())
        return;
    std::size_t moved = 0;
    bool all = true;
    for (const auto& [key, value] : values->asObject()) {
        if (!value.isString())
            continue;
        std::string name(key);
        std::string secret(value.asString());
        if (!storeInKeyring(name, secret)) {
            all = false;
            break;
        }
        m_secrets[name] = std::move(secret);
        ++moved;
    }
    if (!all)
        fallBackToFile();   // the file stays as it is and is used this run
    else if (files::removeFile(path))
        note("moved " + std::to_string(moved) + " secret(s) from " + path + " into the keyring and removed the file");
}

bool SecureStore::storeInKeyring(const std::string& key, const std::string& value) const
{
    std::string why;
    if (keyring::store(m_home, key, value, why))
        return true;
    note("the keyring did not take a secret (" + why + "); secrets are kept in the owner-only file " + m_file.filePath()
        + " for this run");
    return false;
}

void SecureStore::fallBackToFile() const
{
    // The file gets what only the keyring held (a secret in the file is the newer one), so that nothing is
    // lost; the next start with a keyring that takes secrets moves it all back.
    m_place = Place::File;
    for (const auto& [key, value] : m_secrets) {
        if (!m_file.hasKey(key))
            m_file.setString(key, value);
    }
    m_secrets.clear();
}

SecureStore::Place SecureStore::place() const
{
    open();
    return m_place;
}

void SecureStore::setString(std::string_view key, std::string value)
{
    open();
    if (m_place == Place::File) {
        m_file.setString(key, std::move(value));
        return;
    }
    std::string name(key);
    if (auto it = m_secrets.find(name); it != m_secrets.end() && it->second == value)
        return;
    if (!storeInKeyring(name, value)) {
        fallBackToFile();
        m_file.setString(name, std::move(value));
        return;
    }
    m_secrets[name] = std::move(value);
}

std::optional<std::string> SecureStore::stringForKey(std::string_view key) const
{
    open();
    if (m_place == Place::File)
        return m_file.stringForKey(key);
    auto it = m_secrets.find(key);
    if (it == m_secrets.end())
        return std::nullopt;
    return it->second;
}

void SecureStore::remove(std::string_view key)
{
    open();
    m_file.removeObjectForKey(key);
    if (m_place == Place::File)
        return;
    std::string name(key);
    std::string why;
    if (!keyring::erase(m_home, name, why))
        note("the keyring did not remove a secret (" + why + ")");
    m_secrets.erase(name);
}

bool SecureStore::synchronize()
{
    return m_file.synchronize();
}

void SecureStore::reloadForTests()
{
    m_file.reloadForTests();
    m_opened = false;
    m_secrets.clear();
}

}
