#include "gameplay/board/BoardRuntime.h"

#include <vector>

#include "platform/core/Exceptions.h"

namespace Main::Scripts::Gameplay {

namespace {

std::shared_ptr<IBoardRuntime>& Installed() {
    static std::shared_ptr<IBoardRuntime> runtime;
    return runtime;
}

// Until the framework's scene pool serves templates, the board keeps its copies here: every copy
// of a template in the order it was made, a copy idle while it is inactive itself.
struct InterimPool {
    struct List {
        const engine::Template* prefab = nullptr;
        std::vector<engine::Ref<engine::GameObject>> copies;
    };
    std::vector<List> lists;

    List& ListOf(const engine::Template* prefab) {
        for (auto& l : lists)
            if (l.prefab == prefab) return l;
        lists.push_back({prefab, {}});
        return lists.back();
    }
    bool Holds(const engine::GameObject* target) {
        for (auto& l : lists)
            for (auto& c : l.copies)
                if (c.Get() == target) return true;
        return false;
    }
};

InterimPool& Pool() {
    static InterimPool pool;
    return pool;
}

}  // namespace

IBoardRuntime& BoardRuntime::Current() {
    auto& installed = Installed();
    if (!installed) installed = std::make_shared<ServiceBoardRuntime>();
    return *installed;
}

void BoardRuntime::Use(std::shared_ptr<IBoardRuntime> runtime) { Installed() = std::move(runtime); }

engine::GameObject* ServiceBoardRuntime::Spawn(const engine::Template* prefab, engine::Transform* parent,
                                               engine::Vector3 position, const engine::Quaternion& rotation) {
    if (prefab == nullptr) throw engine::ArgumentNullException("prefab");
    auto& list = Pool().ListOf(prefab);
    std::erase_if(list.copies, [](const engine::Ref<engine::GameObject>& c) { return !c; });
    engine::GameObject* copy = nullptr;
    for (auto& c : list.copies)
        if (!c->ActiveSelf() && !c->ActiveInHierarchy()) {
            copy = c.Get();
            break;
        }
    if (copy == nullptr) {
        copy = engine::Instantiate(*prefab);
        list.copies.emplace_back(copy);
    }
    copy->transform()->SetParent(parent, false);
    copy->transform()->SetPosition(position);
    copy->transform()->SetRotation(rotation);
    copy->SetActive(true);
    return copy;
}

void ServiceBoardRuntime::Recycle(engine::GameObject* target) {
    if (Pool().Holds(target)) {
        target->SetActive(false);
        return;
    }
    engine::Object::Destroy(target);
}

engine::GameObject* ServiceBoardRuntime::SpawnFx(const std::string&, engine::Vector3, engine::Transform*, bool, bool) {
    return nullptr;
}

engine::GameObject* ServiceBoardRuntime::SpawnFx(const std::string&, engine::Vector3, engine::Vector3,
                                                 engine::Transform*, bool, bool) {
    return nullptr;
}

void ServiceBoardRuntime::SetupPaintColor(engine::GameObject*, const engine::Color&) {}
void ServiceBoardRuntime::EmitPaint(engine::GameObject*, engine::Vector3) {}
void ServiceBoardRuntime::PlayPetalPaint() {}
void ServiceBoardRuntime::PlayPetalSwish() {}
void ServiceBoardRuntime::PlayPotDissappear() {}

}  // namespace Main::Scripts::Gameplay
