#pragma once
// The snapshot side of the game's query listeners: each document change, read as a record, goes to the
// handler of its kind (OnAdd, OnUpdate, OnRemove); the first whole snapshot completes a task. A change
// that cannot be read drops the rest of its snapshot (the failure goes to the exception report) and the
// listener goes on.

#include <exception>
#include <memory>

#include "platform/cloud/document_snapshot.h"
#include "platform/core/run_context.h"
#include "platform/core/task.h"

namespace Ostrevan {

template <class Record, class Handlers>
auto ChangeDispatcher(platform::core::TaskCompletionSource<> firstSnapshot,
                      std::shared_ptr<Handlers> handlers) {
    using platform::cloud::DocumentChangeType;
    using platform::cloud::MetadataChanges;
    return [firstSnapshot, handlers](const platform::cloud::QuerySnapshot& snapshot) mutable {
        try {
            for (const auto& change : snapshot.GetChanges(MetadataChanges::Exclude)) {
                const Record record = Record::FromSnapshot(change.Document);
                switch (change.ChangeType) {
                    case DocumentChangeType::Added:
                        if (handlers->OnAdd) handlers->OnAdd(record);
                        break;
                    case DocumentChangeType::Modified:
                        if (handlers->OnUpdate) handlers->OnUpdate(record);
                        break;
                    case DocumentChangeType::Removed:
                        if (handlers->OnRemove) handlers->OnRemove(record);
                        break;
                }
            }
        } catch (...) {
            platform::core::RunContext::Current().Exceptions().Report(std::current_exception());
            return;
        }
        firstSnapshot.TrySetResult();
    };
}

}  // namespace Ostrevan
