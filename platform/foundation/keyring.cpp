/*
 * Runs each keyring call synchronously under a Deadline, whose constructor starts a watcher thread
 * that cancels a GCancellable once kKeyringTimeout passes and whose destructor stops and joins it.
 * The calls pass that cancellable to libsecret and check expired() afterwards, so running out of
 * time counts as failure even when the library returned. reason() turns a GError or the timeout
 * into the text for `error`.
 */
#include "platform/foundation/keyring.h"

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace platform::keyring {

namespace {

const SecretSchema* schema()
{
    // Built once; the attribute list ends with a null name, and the trailing zeros fill the
    // struct's reserved fields.
    static const SecretSchema value = {
        "pockabell",
        SECRET_SCHEMA_NONE,
        {
            { "account", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "home", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &value;
}

// A cancellable that a watcher thread cancels once the time is up, unless the call finished first.
class Deadline {
public:
    // Members are built in declaration order, so the watcher, declared last, starts only after the
    // cancellable, lock, condition and flag exist.
    Deadline()
        : m_cancellable(g_cancellable_new())
        , m_watcher([this] {
            std::unique_lock lock(m_lock);
            // The predicate guards against spurious wakeups; only a wait that times out with
            // m_done still false cancels.
            if (!m_finished.wait_for(lock, std::chrono::duration<double>(kKeyringTimeout), [this] { return m_done; }))
                g_cancellable_cancel(m_cancellable);
        })
    {
    }
    ~Deadline()
    {
        {
            std::lock_guard lock(m_lock);
            m_done = true;
        }
        m_finished.notify_all();
        // Joined before the unref so the watcher never uses a freed cancellable.
        m_watcher.join();
        g_object_unref(m_cancellable);
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    GCancellable* cancellable() const { return m_cancellable; }
    // Stays true once cancelled, also after the call itself has returned.
    bool expired() const { return g_cancellable_is_cancelled(m_cancellable); }

private:
    GCancellable* m_cancellable;
    std::mutex m_lock;
    std::condition_variable m_finished;
    bool m_done { false };
    std::thread m_watcher;
};

// The reason of a failed call, then frees the error.
std::string reason(GError* error, const Deadline& deadline)
{
    // Time running out wins over the GError, so a cancelled call reports e.g. "no answer within 5
    // s" rather than the library's message.
    std::string text = deadline.expired() ? "no answer within " + std::to_string(static_cast<int>(kKeyringTimeout)) + " s"
                                          : error ? error->message : "unknown failure";
    if (error)
        g_error_free(error);
    return text;
}

}

bool sessionBusPresent()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute runtime directory counts, and its "bus" entry must be a socket.
    if (!runtime || runtime[0] != '/')
        return false;
    struct stat info {};
    return stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

std::optional<std::map<std::string, std::string>> secretsOf(const std::string& home, std::string& error)
{
    Deadline deadline;
    GError* failure = nullptr;
    // ALL returns every match rather than the first, UNLOCK asks to unlock locked items, and
    // LOAD_SECRETS fetches the values with the search.
    auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
    GList* found = secret_password_search_sync(schema(), flags, deadline.cancellable(), &failure, "home", home.c_str(), nullptr);
    if (failure || deadline.expired()) {
        g_list_free_full(found, g_object_unref);
        error = reason(failure, deadline);
        return std::nullopt;
    }
    std::map<std::string, std::string> secrets;
    for (GList* entry = found; entry; entry = entry->next) {
        auto* item = static_cast<SecretRetrievable*>(entry->data);
        GHashTable* attributes = secret_retrievable_get_attributes(item);
        auto* account = static_cast<const char*>(g_hash_table_lookup(attributes, "account"));
        // Per-item errors are dropped: an item lacking its value or "account" is skipped, and a
        // later item with the same account replaces an earlier one.
        SecretValue* value = secret_retrievable_retrieve_secret_sync(item, deadline.cancellable(), nullptr);
        if (account && value) {
            gsize length = 0;
            const gchar* bytes = secret_value_get(value, &length);
            secrets[account] = std::string(bytes, length);
        }
        if (value)
            secret_value_unref(value);
        g_hash_table_unref(attributes);
    }
    g_list_free_full(found, g_object_unref);
    // Time may run out during the retrievals; the partial map is then discarded.
    if (deadline.expired()) {
        error = reason(nullptr, deadline);
        return std::nullopt;
    }
    return secrets;
}

bool store(const std::string& home, const std::string& account, const std::string& secret, std::string& error)
{
    Deadline deadline;
    GError* failure = nullptr;
    std::string label = "Pockabell: " + account;
    SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    GHashTable* attributes = secret_attributes_build(schema(), "account", account.c_str(), "home", home.c_str(), nullptr);
    bool ok = secret_password_storev_binary_sync(schema(), attributes, SECRET_COLLECTION_DEFAULT, label.c_str(), value,
        deadline.cancellable(), &failure);
    g_hash_table_unref(attributes);
    secret_value_unref(value);
    if (!ok || failure || deadline.expired()) {
        error = reason(failure, deadline);
        return false;
    }
    return true;
}

bool erase(const std::string& home, const std::string& account, std::string& error)
{
    Deadline deadline;
    GError* failure = nullptr;
    // Whether anything was removed is ignored, so clearing an absent secret still succeeds.
    secret_password_clear_sync(schema(), deadline.cancellable(), &failure, "account", account.c_str(), "home", home.c_str(), nullptr);
    if (failure || deadline.expired()) {
        error = reason(failure, deadline);
        return false;
    }
    return true;
}

}
