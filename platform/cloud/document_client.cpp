/*
 * Forwards the public client to one shared engine, with which it also builds the references it
 * hands out. The engine is started in the constructor and shut down in the destructor.
 */
#include "platform/cloud/document_client.h"

#include "platform/cloud/document_engine.h"

namespace platform::cloud {

DocumentClient::DocumentClient(Connection& connection, Credentials& credentials,
                               DocumentClientSettings settings)
    : cacheFile(settings.Folder / "documents.db"),
      engine(std::make_shared<detail::DocumentEngine>(connection, credentials, cacheFile, settings.IdSeed)) {
    // `cacheFile` is declared before `engine`, so the path is ready when the engine is built with
    // it.
    engine->Start();
}

DocumentClient::~DocumentClient() {
    // The engine is shared, so releasing this pointer alone need not end it.
    engine->Shutdown();
}

CollectionReference DocumentClient::Collection(const std::string& path) const {
    return CollectionReference(engine, path);
}

DocumentReference DocumentClient::Document(const std::string& path) const {
    return DocumentReference(engine, path);
}

std::size_t DocumentClient::PendingWriteCount() const {
    return engine->PendingWriteCount();
}

core::Task<> DocumentClient::WaitForPendingWrites() {
    return engine->WaitForPendingWrites();
}

}  // namespace platform::cloud
