/*
 * Makes one context current and takes it apart again on destruction. Each promise links itself
 * into the context's frame list when constructed and out when destroyed, so destroying the head
 * frame moves the list on by itself. Services and their index are emptied in step.
 */
#include "platform/core/run_context.h"

#include "platform/core/task.h"

namespace platform::core {

RunContext* RunContext::current = nullptr;
std::uint64_t RunContext::lastId = 0;

RunContext::RunContext(RunOptions opts)
    : options(std::move(opts)), id(++lastId), random(options.Seed), loop(options.Loop, exceptions) {
    // Throwing here skips the destructor, so the context already installed stays current.
    if (current) throw std::logic_error("a run context is already current");
    current = this;
}

RunContext::~RunContext() {
    shuttingDown = true;
    DestroyFrames();
    while (!services.empty()) {
        auto doomed = std::move(services.back());
        services.pop_back();
        // Unindexed before it is destroyed, so a lookup from its own destructor finds nothing.
        for (auto it = index.begin(); it != index.end(); ++it)
            if (it->second == doomed->Address()) {
                index.erase(it);
                break;
            }
        doomed.reset();
        // A service's destructor can start coroutines, since this context is still current; their
        // frames end here.
        DestroyFrames();
    }
    current = nullptr;
}

RunContext& RunContext::Current() {
    if (!current) throw std::logic_error("no run context is current");
    return *current;
}

void RunContext::DestroyFrames() {
    while (frames) frames->DestroyFrame();
}

namespace detail {

void RegisterFrame(PromiseBase* p) {
    RunContext* ctx = RunContext::TryCurrent();
    if (!ctx) return;
    p->registry = ctx;
    p->next = ctx->frames;
    if (ctx->frames) ctx->frames->prev = p;
    ctx->frames = p;
    ++ctx->frameCount;
}

void UnregisterFrame(PromiseBase* p) {
    auto* ctx = static_cast<RunContext*>(p->registry);
    if (!ctx) return;
    if (p->prev)
        p->prev->next = p->next;
    else
        ctx->frames = p->next;
    if (p->next) p->next->prev = p->prev;
    p->prev = p->next = nullptr;
    p->registry = nullptr;
    --ctx->frameCount;
}

}  // namespace detail
}  // namespace platform::core
