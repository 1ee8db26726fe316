#include "platform/foundation/secure_store.h"

#include "platform/foundation/files.h"

namespace platform {

SecureStore::SecureStore()
    : m_store([] { return files::join(files::home(), "Library/Private/secure.json"); }, 0600, 0700)
{
}

SecureStore& SecureStore::standard()
{
    static SecureStore* store = new SecureStore;
    return *store;
}

}
