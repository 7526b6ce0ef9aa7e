#include "import/Browser.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/Platform.h"
#include "import/AndroidJavaUti.h"
#include "import/DisplayText.h"
#include "localisation/MultiLanguageText.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/files/StoragePaths.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selection.h"

namespace zantiro {

namespace {

constexpr float kAxisDeadZone = 0.3f;
constexpr float kScrollDistance = 0.5f;
constexpr float kScrollGain = 3.0f;

bool isWithin(const SceneObject* obj, const SceneObject& root) {
    for (const Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

// Vertical position of an interface element's pivot in canvas units, summed up its parents (the
// list's elements are all anchored at the top, so anchors add nothing the difference needs).
float canvasY(const SceneObject& obj) {
    float y = 0;
    for (const Transform* t = &obj.transform(); t; t = t->parent())
        if (const auto* rt = t->gameObject().GetComponent<RectTransform>()) y += rt->anchoredPosition.y;
    return y;
}

}  // namespace

bool Browser::namedBefore(const std::string& a, const std::string& b) {
    const std::string x = StoragePaths::fileName(a), y = StoragePaths::fileName(b);
    size_t i = 0, j = 0;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    while (i < x.size() && j < y.size()) {
        if (digit(x[i]) && digit(y[j])) {
            size_t i0 = i, j0 = j;
            while (i0 < x.size() && x[i0] == '0') ++i0;
            while (j0 < y.size() && y[j0] == '0') ++j0;
            size_t i1 = i0, j1 = j0;
            while (i1 < x.size() && digit(x[i1])) ++i1;
            while (j1 < y.size() && digit(y[j1])) ++j1;
            if (i1 - i0 != j1 - j0) return i1 - i0 < j1 - j0;  // fewer digits: the smaller number
            for (size_t k = 0; k < i1 - i0; ++k)
                if (x[i0 + k] != y[j0 + k]) return x[i0 + k] < y[j0 + k];
            i = i1;
            j = j1;
            continue;
        }
        const char cx = lower(x[i]), cy = lower(y[j]);
        if (cx != cy) return static_cast<unsigned char>(cx) < static_cast<unsigned char>(cy);
        ++i;
        ++j;
    }
    if (x.size() - i != y.size() - j) return x.size() - i < y.size() - j;
    return a < b;  // the same but for case or leading zeros: a fixed order all the same
}

StoragePaths* Browser::storage() const { return engine().services().storage; }

void Browser::Awake() {
    directories.clear();
    files.clear();
    if (StoragePaths* s = storage()) drives = s->roots();
    if (Prefs().GetInt("ForFirstTime", 0) != 0) {
        currentDirectory = Prefs().GetString("currentDirectory", "");
    } else {
        Prefs().SetInt("ForFirstTime", 1);
        currentDirectory = AndroidJavaUti::CurrentSDCardPath();
    }
    StoragePaths* s = storage();
    selectDrive = currentDirectory.empty() || !s || !s->isDirectory(currentDirectory);
    if (Button* up = upButton ? upButton->GetComponent<Button>() : nullptr)
        up->onClick.subscribe([this] { Up(); }, this);
}

void Browser::OnEnable() {
    BuildRecent();
    if (!built_) {
        built_ = true;
        BuildContent();
    } else if (filesAdded_ < static_cast<int>(files.size()) ||
               directoriesAdded_ < static_cast<int>(directories.size())) {
        // Hiding the panel stopped the fill; carry on where it stopped.
        startRefresh();
    }
}

void Browser::OnDestroy() {
    if (Button* up = upButton ? upButton->GetComponent<Button>() : nullptr) up->onClick.unsubscribeOwner(this);
}

void Browser::BuildContent() {
    directories.clear();
    files.clear();
    filesAdded_ = directoriesAdded_ = 0;
    showMessage("");
    if (pathLabel) pathLabel->setText(selectDrive ? std::string() : elideMiddle(validUtf8(currentDirectory), maxNameChars + 16));
    if (selectDrive) {
        directories = drives;
        layoutPanels();
        StopAllRoutines();
        StartRoutine(refreshDirectories());
        return;
    }
    StoragePaths* s = storage();
    std::string error;
    if (!s) {
        error = "no storage service";
    } else {
        StoragePaths::Listing dirs = s->subdirectories(currentDirectory);
        directories = std::move(dirs.paths);
        error = dirs.error;
        if (error.empty()) {
            StoragePaths::Listing all = s->files(currentDirectory);
            for (std::string& f : all.paths) {
                const std::string ext = StoragePaths::extension(f);
                if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end()) files.push_back(std::move(f));
            }
            error = all.error;
        }
    }
    if (!error.empty()) {
        Log::warning("browser: " + error);
        Log::event({{"event", "browser_error"}, {"directory", currentDirectory}, {"error", error}});
        const std::string words = MultiLanguageText::GetStringForLabel("folderunreadable");
        showMessage(words.empty() ? "This folder cannot be read." : words);
    }
    // As people look for a name: case aside, numbers by value (Track 2 before Track 10); the
    // file system lists in no useful order.
    std::sort(directories.begin(), directories.end(), namedBefore);
    std::sort(files.begin(), files.end(), namedBefore);
    layoutPanels();
    startRefresh();
    Selection::SetSelected(upButton.get());
}

void Browser::startRefresh() {
    StopAllRoutines();
    StartRoutine(refreshFiles());
    StartRoutine(refreshDirectories());
}

Routine Browser::refreshFiles() {
    for (int i = filesAdded_; i < static_cast<int>(files.size()); ++i) {
        AddFileItem(i);
        co_await NextFrame{};
    }
}

Routine Browser::refreshDirectories() {
    for (int i = directoriesAdded_; i < static_cast<int>(directories.size()); ++i) {
        AddDirectoryItem(i);
        co_await NextFrame{};
    }
}

SceneObject* Browser::addItem(const std::string& text, SceneObject* panel, int index) {
    if (!listItemTemplate || !panel) return nullptr;
    SceneObject* item = engine().Instantiate(listItemTemplate);
    if (Label* label = item->GetComponentInChildren<Label>(true)) label->setText(elideMiddle(validUtf8(text), maxNameChars));
    item->transform().SetParent(&panel->transform(), false);
    if (auto* rt = item->GetComponent<RectTransform>()) rt->anchoredPosition.y -= static_cast<float>(index) * itemHeight;
    return item;
}

void Browser::AddFileItem(int index) {
    filesAdded_ = std::max(filesAdded_, index + 1);
    SceneObject* item = addItem(StoragePaths::fileName(files[static_cast<size_t>(index)]), filePanel.get(), index);
    if (Button* b = item ? item->GetComponent<Button>() : nullptr) b->onClick.subscribe([this, index] { OnFileSelected(index); }, this);
}

void Browser::AddDirectoryItem(int index) {
    directoriesAdded_ = std::max(directoriesAdded_, index + 1);
    const std::string& path = directories[static_cast<size_t>(index)];
    SceneObject* item = addItem(selectDrive ? path : StoragePaths::fileName(path), folderPanel.get(), index);
    if (Panel* look = item ? item->GetComponent<Panel>() : nullptr) look->color = folderColor;
    if (Button* b = item ? item->GetComponent<Button>() : nullptr)
        b->onClick.subscribe([this, index] { OnDirectorySelected(index); }, this);
}

// Folders above files: the file panel starts below the last folder, and the scrolled content is
// as tall as both lists.
void Browser::layoutPanels() {
    const float folders = static_cast<float>(directories.size()) * itemHeight;
    const float total = folders + static_cast<float>(files.size()) * itemHeight;
    if (auto* rt = folderPanel ? folderPanel->GetComponent<RectTransform>() : nullptr) {
        rt->anchoredPosition.y = 0;
        rt->sizeDelta.y = folders;
    }
    if (auto* rt = filePanel ? filePanel->GetComponent<RectTransform>() : nullptr) {
        rt->anchoredPosition.y = -folders;
        rt->sizeDelta.y = total - folders;
    }
    if (ScrollView* v = scrollRect.get()) {
        if (auto* rt = v->content ? v->content->GetComponent<RectTransform>() : nullptr) {
            // At least as tall as the view: a short list then starts at the top of it (the scroll
            // view rests shorter content at its lower end).
            const auto* view = v->GetComponent<RectTransform>();
            const float viewHeight = view && view->anchorMin.y == view->anchorMax.y ? view->sizeDelta.y : 0;
            rt->sizeDelta.y = std::max(total, viewHeight);
            rt->anchoredPosition.y = 0;  // back to the top of a new listing
        }
        v->StopMovement();
    }
}

void Browser::ClearContent() {
    for (const Ref<SceneObject>& panel : {filePanel, folderPanel}) {
        if (!panel) continue;
        std::vector<SceneObject*> doomed;
        std::vector<Transform*> stack(panel->transform().children().begin(), panel->transform().children().end());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            if (t->gameObject().GetComponent<Button>()) doomed.push_back(&t->gameObject());
            else stack.insert(stack.end(), t->children().begin(), t->children().end());
        }
        for (SceneObject* o : doomed) {
            // Gone at the end of the frame; a click handler of its own must not fire before then.
            if (Button* b = o->GetComponent<Button>()) b->onClick.unsubscribeOwner(this);
            o->SetActive(false);
            engine().Destroy(o);
        }
    }
    filesAdded_ = directoriesAdded_ = 0;
}

void Browser::OnFileSelected(int index) {
    if (busy || index < 0 || index >= static_cast<int>(files.size())) return;
    const std::string path = files[static_cast<size_t>(index)];
    Log::info("Name == " + StoragePaths::fileName(path));
    FileSelected(path);
    Prefs().SetString("currentDirectory", currentDirectory);
}

void Browser::OnDirectorySelected(int index) {
    if (busy || index < 0 || index >= static_cast<int>(directories.size())) return;
    std::string dir;
    if (selectDrive) {
        if (index >= static_cast<int>(drives.size())) return;
        dir = drives[static_cast<size_t>(index)];
        selectDrive = false;
    } else {
        dir = directories[static_cast<size_t>(index)];
    }
    currentDirectory = dir;
    Log::info("CurrentDirectory = " + currentDirectory);
    ClearContent();
    BuildContent();
}

void Browser::Up() {
    if (busy) return;
    if (currentDirectory == AndroidJavaUti::CurrentSDCardPath()) return;
    if (currentDirectory == StoragePaths::pathRoot(currentDirectory) || currentDirectory.empty()) {
        selectDrive = true;
    } else {
        currentDirectory = StoragePaths::parent(currentDirectory);
    }
    ClearContent();
    BuildContent();
}

bool Browser::ownsSelection() const { return isWithin(Selection::current(), gameObject()); }

void Browser::Update() {
    ScrollView* view = scrollRect.get();
    if (view) view->movementType = MovementType::Elastic;
    SceneObject* sel = Selection::current();
    if (!ownsSelection()) return;
    Input* in = engine().services().input;
    if (!in) return;
    if (in->GetKeyDown(Key::Escape)) {
        const std::string& root = AndroidJavaUti::CurrentSDCardPath();
        if (currentDirectory == root) {
            currentDirectory = root;
            Prefs().SetString("currentDirectory", currentDirectory);
            return;
        }
        Up();
    }
    const float v = in->GetAxis("Vertical");
    if (std::fabs(v) > kAxisDeadZone) {
        sel = Selection::current();  // Up() may have moved it
        if (!ownsSelection() || !view) return;
        view->movementType = MovementType::Clamped;
        const float d = canvasY(view->gameObject()) - canvasY(*sel);
        if (std::fabs(d) > kScrollDistance) view->velocity = {0, kScrollGain * d};
        scrolling = true;
    } else if (scrolling) {
        if (view && (view->normalizedPosition.y > 0.99f || view->normalizedPosition.y < 0.01f)) view->StopMovement();
        scrolling = false;
    }
}

std::vector<std::string> Browser::recentSongs() {
    std::vector<std::string> out;
    const std::string stored = Prefs().GetString("RecentSongs", "");
    size_t start = 0;
    while (start < stored.size() && static_cast<int>(out.size()) < kMaxRecent) {
        size_t end = stored.find('\n', start);
        if (end == std::string::npos) end = stored.size();
        std::string path = stored.substr(start, end - start);
        std::error_code ec;
        if (!path.empty() && std::filesystem::is_regular_file(path, ec)) out.push_back(std::move(path));
        start = end + 1;
    }
    return out;
}

void Browser::rememberRecent(const std::string& path) {
    if (path.empty() || path.find('\n') != std::string::npos) return;
    std::string stored = path;
    int kept = 1;
    for (const std::string& p : recentSongs()) {
        if (p == path || kept >= kMaxRecent) continue;
        stored += '\n' + p;
        ++kept;
    }
    Prefs().SetString("RecentSongs", stored);
}

void Browser::BuildRecent() {
    recent = recentSongs();
    if (SceneObject* panel = recentPanel.get()) {
        for (Transform* t : std::vector<Transform*>(panel->transform().children())) {
            t->gameObject().SetActive(false);
            engine().Destroy(&t->gameObject());
        }
        for (int i = 0; recentItemTemplate && i < static_cast<int>(recent.size()); ++i) {
            SceneObject* item = engine().Instantiate(recentItemTemplate);
            const std::string& path = recent[static_cast<size_t>(i)];
            std::string name = StoragePaths::fileName(path);
            if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
            if (Label* label = item->GetComponentInChildren<Label>(true)) label->setText(elideMiddle(validUtf8(name), 18));
            item->transform().SetParent(&panel->transform(), false);
            if (auto* rt = item->GetComponent<RectTransform>()) rt->anchoredPosition.x += static_cast<float>(i) * recentItemWidth;
            if (Button* b = item->GetComponent<Button>()) b->onClick.subscribe([this, i] { OnRecentSelected(i); }, this);
        }
        if (auto* rt = panel->GetComponent<RectTransform>()) rt->sizeDelta.x = static_cast<float>(recent.size()) * recentItemWidth;
    }
    if (SceneObject* row = recentRow.get()) row->SetActive(!recent.empty());
}

void Browser::OnRecentSelected(int index) {
    if (busy || index < 0 || index >= static_cast<int>(recent.size())) return;
    const std::string path = recent[static_cast<size_t>(index)];
    Log::info("Name == " + StoragePaths::fileName(path));
    FileSelected(path);
}

void Browser::showMessage(const std::string& text) {
    if (!messageLabel) return;
    messageLabel->setText(text);
    messageLabel->gameObject().SetActive(!text.empty());
}

}  // namespace zantiro
