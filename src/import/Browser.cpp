/*
 * Lets the player walk through folders and pick a file, or pick one again from a short list of
 * recent ones. BuildContent starts a worker that reads a folder into a shared listing; Update sees
 * it finish and calls takeListing, which moves the result into the directories and files lists,
 * sizes the panels and shows the rows. Rows exist just for the visible slice: showRows works out
 * the slice and bindRows maps it onto a ring of reused objects. A change of folder sets
 * currentDirectory first, then calls ClearContent and BuildContent. The current folder and the
 * recent files are kept in the preferences between runs.
 */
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
#include "platform/engine/Time.h"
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

// Readings of the vertical axis up to this size, either way, count as no input.
constexpr float kAxisDeadZone = 0.3f;
// In canvas units: a selected element this close to the view's own height sets no new scroll
// speed.
constexpr float kScrollDistance = 0.5f;
// Speed per canvas unit of distance: an element 200 units away scrolls at 600, and slows as it
// comes nearer.
constexpr float kScrollGain = 3.0f;
// A folder still being read after this long (a slow or hung drive) says so under the list.
constexpr float kReadingHintSeconds = 0.3f;

// Climbs from the object through its parents; the root counts as within itself, and a null object
// is within nothing.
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

// Takes full paths: their file names decide, and the paths themselves only break a tie.
bool Browser::namedBefore(const std::string& a, const std::string& b) {
    return nameBefore(StoragePaths::fileName(a), StoragePaths::fileName(b), a, b);
}

// Orders names x and y, with a and b as the last resort. Runs of digits compare by value and other
// characters one by one. Two identical entries give false both ways, which std::sort requires.
bool Browser::nameBefore(const std::string& x, const std::string& y, const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    while (i < x.size() && j < y.size()) {
        if (digit(x[i]) && digit(y[j])) {
            // Leading zeros carry no value: "007" and "7" both come down to the single digit 7 and
            // compare equal here.
            size_t i0 = i, j0 = j;
            while (i0 < x.size() && x[i0] == '0') ++i0;
            while (j0 < y.size() && y[j0] == '0') ++j0;
            // The digits are compared as text and not converted, so a number of any length cannot
            // overflow. For "Track 2" and "Track 10" the runs are 1 and 2 digits long, which
            // settles it; runs of equal length are decided by their first differing digit.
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
        // Bytes of UTF-8 text beyond ASCII are negative where char is signed; the cast sorts them
        // after the ASCII letters on every platform.
        if (cx != cy) return static_cast<unsigned char>(cx) < static_cast<unsigned char>(cy);
        ++i;
        ++j;
    }
    // At least one name is used up, so the one with less left goes first: "Song" before "Song 2".
    if (x.size() - i != y.size() - j) return x.size() - i < y.size() - j;
    return a < b;  // the same but for case or leading zeros: a fixed order all the same
}

// May be null, so callers check it before use.
StoragePaths* Browser::storage() const { return engine().services().storage; }

void Browser::Awake() {
    directories.clear();
    files.clear();
    if (StoragePaths* s = storage()) drives = s->roots();
    // The first start begins at the storage root. Later starts take up the saved folder, which is
    // empty if none was saved.
    if (Prefs().GetInt("ForFirstTime", 0) != 0) {
        currentDirectory = Prefs().GetString("currentDirectory", "");
    } else {
        Prefs().SetInt("ForFirstTime", 1);
        currentDirectory = AndroidJavaUti::CurrentSDCardPath();
    }
    StoragePaths* s = storage();
    // A saved folder that is gone, such as one on a removed card, leads to the list of drives
    // instead of a failed read.
    selectDrive = currentDirectory.empty() || !s || !s->isDirectory(currentDirectory);
    if (Button* up = upButton ? upButton->GetComponent<Button>() : nullptr)
        up->onClick.subscribe([this] { Up(); }, this);
}

// The recent list is rebuilt at each enabling, since a song may have been added meanwhile. The
// folder is read just the first time; after that the rows are shown again from the lists already
// held.
void Browser::OnEnable() {
    BuildRecent();
    if (!built_) {
        built_ = true;
        BuildContent();
    } else {
        showRows();
    }
}

void Browser::OnDestroy() {
    if (Button* up = upButton ? upButton->GetComponent<Button>() : nullptr) up->onClick.unsubscribeOwner(this);
    // Has to come before the release, because it moves the running reader into retired_ with the
    // others.
    stopReading();
    Worker::releaseAll(retired_);
}

// The result of one read, owned jointly by the browser and the worker's function. While a worker
// runs, only that worker touches it; the browser takes the contents after it has finished. An
// empty error means that the read succeeded.
struct Browser::Listed {
    std::vector<std::string> directories, files;
    std::string error;
};

namespace {

// Runs on the reader's thread: touches only what it was handed.
void readFolder(StoragePaths& s, const std::string& dir, const std::vector<std::string>& extensions,
                const WorkControl& control, Browser::Listed& out) {
    StoragePaths::Listing dirs = s.subdirectories(dir);
    out.directories = std::move(dirs.paths);
    out.error = dirs.error;
    // Listing a folder can take long, so a cancelled read stops here and spares the second
    // listing.
    if (out.error.empty() && !control.cancelled()) {
        StoragePaths::Listing all = s.files(dir);
        out.files.reserve(all.paths.size());
        for (std::string& f : all.paths) {
            const std::string ext = StoragePaths::extension(f);
            // An exact comparison: the entries of extensions must be written in the form that
            // StoragePaths::extension returns.
            if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end()) out.files.push_back(std::move(f));
        }
        out.error = all.error;
    }
    // A cancelled result stays unsorted, as stopReading has already let go of it.
    if (control.cancelled()) return;
    // As people look for a name: case aside, numbers by value (Track 2 before Track 10); the
    // file system lists in no useful order. Each name is taken from its path once, not at every
    // comparison (20,000 files take some 300,000 of them).
    for (std::vector<std::string>* paths : {&out.directories, &out.files}) {
        std::vector<std::pair<std::string, std::string>> named;
        named.reserve(paths->size());
        // std::move is just a cast here: the path is still whole when fileName reads it, whichever
        // argument is evaluated first.
        for (std::string& p : *paths) named.emplace_back(StoragePaths::fileName(p), std::move(p));
        std::sort(named.begin(), named.end(),
                  [](const auto& a, const auto& b) { return Browser::nameBefore(a.first, b.first, a.second, b.second); });
        for (size_t k = 0; k < named.size(); ++k) (*paths)[k] = std::move(named[k].second);
    }
}

}  // namespace

void Browser::stopReading() {
    if (!reader_) return;
    // Its result is no longer wanted; a read stuck in the file system is left to finish alone.
    reader_->cancel();
    // Kept until Update finds it finished, so the interface does not wait for it. Its function
    // still holds the listing it writes to, even after listed_ is reset below.
    retired_.push_back(std::move(*reader_));
    reader_.reset();
    listed_.reset();
}

// Shows the place that selectDrive and currentDirectory name, so both must be set before the call.
// Drives are listed at once from what Awake read; a folder shows an empty list until Update takes
// the finished listing.
void Browser::BuildContent() {
    stopReading();
    directories.clear();
    files.clear();
    showMessage("");
    if (pathLabel) pathLabel->setText(selectDrive ? std::string() : elideMiddle(validUtf8(currentDirectory), maxNameChars + 16));
    // The row that was selected may be hidden or bound to another entry by the new listing, so the
    // selection moves to the up button.
    Selection::SetSelected(upButton.get());
    if (selectDrive) {
        directories = drives;
        layoutPanels();
        showRows();
        return;
    }
    listed_ = std::make_shared<Listed>();
    readingSeconds_ = 0;
    if (StoragePaths* s = storage()) {
        // The folder and the extensions are captured as copies, so the thread does not see later
        // changes to the members.
        reader_.emplace([s, dir = currentDirectory, exts = extensions, out = listed_](WorkControl& c) {
            readFolder(*s, dir, exts, c, *out);
        });
    } else {
        // Goes through takeListing like a failed read, so the player gets the same message.
        listed_->error = "no storage service";
        takeListing();
        return;
    }
    layoutPanels();  // empty until read
    showRows();
}

void Browser::takeListing() {
    // Moving it out leaves listed_ empty, ready for the next read.
    const std::shared_ptr<Listed> got = std::move(listed_);
    reader_.reset();  // finished: nothing to wait for
    if (!got) return;
    directories = std::move(got->directories);
    files = std::move(got->files);
    showMessage("");  // the reading hint
    // What was read before the failure still counts: if just the files failed, the folders are
    // shown along with the message.
    if (!got->error.empty()) {
        Log::warning("browser: " + got->error);
        Log::event({{"event", "browser_error"}, {"directory", currentDirectory}, {"error", got->error}});
        const std::string words = MultiLanguageText::GetStringForLabel("folderunreadable");
        showMessage(words.empty() ? "This folder cannot be read." : words);
    }
    layoutPanels();
    showRows();
}

// Counts the row objects that still exist and are switched on themselves, whatever the state of
// their parents.
int Browser::Rows::active() const {
    int n = 0;
    for (const Ref<SceneObject>& o : objects)
        if (o && o->activeSelf()) ++n;
    return n;
}

// The height the list shows, in the content's units: its own, or for a list stretched with its
// card the height the interface last gave it; before any layout, as many rows as the tallest
// screen shows.
float Browser::viewHeight() const {
    const auto* view = scrollRect ? scrollRect->GetComponent<RectTransform>() : nullptr;
    // With equal anchors sizeDelta is the height itself; with stretched anchors it is just a
    // difference from the parent's height.
    if (view && view->anchorMin.y == view->anchorMax.y) return view->sizeDelta.y;
    if (scrollRect && scrollRect->viewSize.y > 0) return scrollRect->viewSize.y;
    return 2000;
}

// The rows shown plus one beyond each end (where the keys step next), and a spare for a row cut
// at both edges.
int Browser::rowCapacity() const {
    // With a view of 1000 and rows of 90 this is 12 + 4 = 16 slots, while showRows asks for at
    // most 15 entries. The ring must not be smaller than that slice, or two visible entries would
    // need the same slot.
    return static_cast<int>(std::ceil(viewHeight() / std::max(1.0f, itemHeight))) + 4;
}

// Folders then files, one index space: entry i spans [i, i + 1) row heights below the top.
void Browser::showRows() {
    const int folders = static_cast<int>(directories.size());
    const int total = folders + static_cast<int>(files.size());
    float offset = 0;  // how far the content is scrolled up
    if (ScrollView* v = scrollRect.get())
        if (auto* rt = v->content ? v->content->GetComponent<RectTransform>() : nullptr) offset = rt->anchoredPosition.y;
    const float h = std::max(1.0f, itemHeight);
    // For an offset of 450, rows of 90 and a view of 1000, first is 5 - 1 = 4 and last is 17 + 1 =
    // 18, one past the end. An elastic pull beyond the top makes the offset negative; the clamp
    // then holds first at 0.
    const int first = std::clamp(static_cast<int>(std::floor(offset / h)) - 1, 0, total);
    const int last = std::clamp(static_cast<int>(std::ceil((offset + viewHeight()) / h)) + 1, first, total);
    // Splits the slice between the two panels. With 3 folders and the slice 4 to 18, the folder
    // range ends before it starts and binds nothing, and the files get 1 to 15.
    bindRows(folderRows_, folderPanel.get(), first, std::min(last, folders), true);
    bindRows(fileRows_, filePanel.get(), std::max(first - folders, 0), std::max(last - folders, 0), false);
}

// Shows entries first to last - 1 of one list. An entry keeps its slot while it stays in view, so
// scrolling by one row rebinds one slot and leaves the others alone.
void Browser::bindRows(Rows& rows, SceneObject* panel, int first, int last, bool folders) {
    if (!panel || !listItemTemplate) return;
    const int cap = rowCapacity();
    if (static_cast<int>(rows.objects.size()) != cap) {
        // A new ring size maps the slots afresh: every row is bound again below.
        for (size_t k = static_cast<size_t>(cap); k < rows.objects.size(); ++k)
            if (SceneObject* o = rows.objects[k].get()) {
                o->SetActive(false);
                engine().Destroy(o);
            }
        rows.objects.resize(static_cast<size_t>(cap));
        rows.shown.assign(static_cast<size_t>(cap), -1);
    }
    bool changed = false;
    for (int slot = 0; slot < cap; ++slot) {
        // Finds the one entry from first to first + cap - 1 whose remainder by cap is this slot.
        // With cap 16, first 20 and slot 3: -17 % 16 is -1, plus 16 gives 15, so want is 35, and
        // 35 % 16 is 3 again. Adding cap is needed because the remainder of a negative number is
        // negative in C++.
        int want = first + ((slot - first) % cap + cap) % cap;
        if (want >= last) want = -1;
        SceneObject* row = rows.objects[static_cast<size_t>(slot)].get();
        if (want < 0) {
            if (row && row->activeSelf()) row->SetActive(false);
            rows.shown[static_cast<size_t>(slot)] = -1;
            continue;
        }
        if (!row) {
            row = engine().Instantiate(listItemTemplate);
            row->transform().SetParent(&panel->transform(), false);
            // The template's own height is read before the row is moved, as the offset of entry 0.
            if (auto* rt = row->GetComponent<RectTransform>()) rowTop_ = rt->anchoredPosition.y;
            if (folders)
                if (Panel* look = row->GetComponent<Panel>()) look->color = folderColor;
            // Subscribed once for the life of the row, while its entry changes with scrolling. The
            // handler therefore looks the entry up at the click; a slot without one gives -1,
            // which both selection methods refuse.
            if (Button* b = row->GetComponent<Button>())
                b->onClick.subscribe(
                    [this, &rows, slot, folders] {
                        const int entry = rows.shown[static_cast<size_t>(slot)];
                        if (folders) OnDirectorySelected(entry);
                        else OnFileSelected(entry);
                    },
                    this);
            rows.objects[static_cast<size_t>(slot)] = Ref<SceneObject>(row);
        }
        // Compares positions in the list, not names. A new listing must therefore reset shown to
        // -1, or a row would keep the text of the old entry with the same number.
        if (rows.shown[static_cast<size_t>(slot)] != want) {
            const std::string& path = (folders ? directories : files)[static_cast<size_t>(want)];
            // A drive is shown by its whole path, since the last part of a root path would say
            // little.
            const std::string name = folders && selectDrive ? path : StoragePaths::fileName(path);
            if (Label* label = row->GetComponentInChildren<Label>(true)) label->setText(elideMiddle(validUtf8(name), maxNameChars));
            // Heights grow upwards, so later entries go lower: with rowTop_ -5 and rows of 90,
            // entry 3 stands at -275.
            if (auto* rt = row->GetComponent<RectTransform>()) rt->anchoredPosition.y = rowTop_ - static_cast<float>(want) * itemHeight;
            rows.shown[static_cast<size_t>(slot)] = want;
            changed = true;
        }
        if (!row->activeSelf()) {
            row->SetActive(true);
            changed = true;
        }
    }
    if (!changed) return;
    // Drawing and Tab follow the children's order: keep it the entries' order.
    std::vector<int> order;
    for (int slot = 0; slot < cap; ++slot)
        if (rows.shown[static_cast<size_t>(slot)] >= 0) order.push_back(slot);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return rows.shown[static_cast<size_t>(a)] < rows.shown[static_cast<size_t>(b)]; });
    // Moving the rows to the end one after another, in the order of their entries, leaves them in
    // that order, behind any unused ones.
    for (int slot : order) rows.objects[static_cast<size_t>(slot)]->transform().SetAsLastSibling();
}

// Folders above files: the file panel starts below the last folder, and the scrolled content is
// as tall as both lists.
void Browser::layoutPanels() {
    // With 3 folders, 5 files and rows of 90, the folder panel is 270 high, the file panel starts
    // at -270 with a height of 450, and the content is 720.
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
            // For a stretched view this is 0, so the content takes the height of the rows alone.
            const float viewHeight = view && view->anchorMin.y == view->anchorMax.y ? view->sizeDelta.y : 0;
            rt->sizeDelta.y = std::max(total, viewHeight);
            rt->anchoredPosition.y = 0;  // back to the top of a new listing
        }
        // Speed left from the old list would carry the new one away from its top.
        v->StopMovement();
    }
}

// Row objects are hidden and kept for the next listing; setting shown to -1 makes bindRows fill
// them afresh.
void Browser::ClearContent() {
    stopReading();
    directories.clear();
    files.clear();
    for (Rows* rows : {&folderRows_, &fileRows_}) {
        for (size_t k = 0; k < rows->objects.size(); ++k) {
            if (SceneObject* o = rows->objects[k].get()) o->SetActive(false);
            rows->shown[k] = -1;
        }
    }
}

void Browser::OnFileSelected(int index) {
    if (busy || index < 0 || index >= static_cast<int>(files.size())) return;
    // A copy, because a handler of FileSelected may lead to files being changed while the path is
    // still in use.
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
        // Copied as well: ClearContent empties directories before the new folder is read.
        dir = directories[static_cast<size_t>(index)];
    }
    currentDirectory = dir;
    Log::info("CurrentDirectory = " + currentDirectory);
    ClearContent();
    BuildContent();
}

void Browser::Up() {
    if (busy) return;
    // The storage root is the upper limit, matched as exact text.
    if (currentDirectory == AndroidJavaUti::CurrentSDCardPath()) return;
    // At the top of a path there is no parent to go to, so the list of drives takes its place;
    // elsewhere "/a/b" leads to "/a".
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
    std::erase_if(retired_, [](const Worker& w) { return w.finished(); });
    // Comes before the timing below: takeListing resets reader_, so a read that has just finished
    // shows no reading hint.
    if (reader_ && reader_->finished()) takeListing();
    if (reader_) {
        const float before = readingSeconds_;
        readingSeconds_ += Time::unscaledDeltaTime();
        // True just in the frame that crosses the limit, such as from 0.29 to 0.31 seconds, so the
        // label is set once per read.
        if (before < kReadingHintSeconds && readingSeconds_ >= kReadingHintSeconds) {
            showMessage(MultiLanguageText::Text("folderreading"));
        }
    }
    ScrollView* view = scrollRect.get();
    // The default for each frame; it is changed to Clamped below while the axis is held, so
    // steering by keys cannot pull the list past its ends.
    if (view) view->movementType = MovementType::Elastic;
    showRows();  // after the interface moved the list this frame, before it is drawn
    SceneObject* sel = Selection::current();
    // Keys count only while the selection is inside the browser; the reading and the rows above go
    // on regardless.
    if (!ownsSelection()) return;
    Input* in = engine().services().input;
    if (!in) return;
    if (in->GetKeyDown(Key::Escape)) {
        const std::string& root = AndroidJavaUti::CurrentSDCardPath();
        // At the storage root Escape climbs no further and saves this folder for the next start.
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
        // Positive when the selected element lies below the view's pivot: a view at -100 and a row
        // at -300 give 200, and the content moves up at 600. The row's height includes the
        // scrolling, as its parents are summed too, so the distance shrinks on the way.
        const float d = canvasY(view->gameObject()) - canvasY(*sel);
        if (std::fabs(d) > kScrollDistance) view->velocity = {0, kScrollGain * d};
        scrolling = true;
    } else if (scrolling) {
        // Runs once, in the first frame after the axis is let go. Within a hundredth of either end
        // the list stops; elsewhere it glides on.
        if (view && (view->normalizedPosition.y > 0.99f || view->normalizedPosition.y < 0.01f)) view->StopMovement();
        scrolling = false;
    }
}

// The paths are stored newest first, one per line. Files that no longer exist are passed over and
// do not count towards kMaxRecent.
std::vector<std::string> Browser::recentSongs() {
    std::vector<std::string> out;
    const std::string stored = Prefs().GetString("RecentSongs", "");
    size_t start = 0;
    while (start < stored.size() && static_cast<int>(out.size()) < kMaxRecent) {
        size_t end = stored.find('\n', start);
        if (end == std::string::npos) end = stored.size();
        std::string path = stored.substr(start, end - start);
        std::error_code ec;
        // The form with an error code reports an unreadable path as no file instead of throwing.
        if (!path.empty() && std::filesystem::is_regular_file(path, ec)) out.push_back(std::move(path));
        start = end + 1;
    }
    return out;
}

void Browser::rememberRecent(const std::string& path) {
    // A line break separates the stored paths, so a path containing one would be read back as two.
    if (path.empty() || path.find('\n') != std::string::npos) return;
    std::string stored = path;
    // The new path already takes one place. It goes to the front and its older copy is dropped:
    // remembering C with A, B, C stored gives C, A, B.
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
        // Runs over a copy of the children, as destroying them may change the panel's own list.
        // They are hidden first, so they vanish at once even if the destruction takes effect
        // later.
        for (Transform* t : std::vector<Transform*>(panel->transform().children())) {
            t->gameObject().SetActive(false);
            engine().Destroy(&t->gameObject());
        }
        for (int i = 0; recentItemTemplate && i < static_cast<int>(recent.size()); ++i) {
            SceneObject* item = engine().Instantiate(recentItemTemplate);
            const std::string& path = recent[static_cast<size_t>(i)];
            std::string name = StoragePaths::fileName(path);
            // Cuts off the last extension only: "song.v2.mp3" becomes "song.v2". A name whose only
            // dot comes first stays whole.
            if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
            if (Label* label = item->GetComponentInChildren<Label>(true)) label->setText(elideMiddle(validUtf8(name), 18));
            item->transform().SetParent(&panel->transform(), false);
            if (auto* rt = item->GetComponent<RectTransform>()) rt->anchoredPosition.x += static_cast<float>(i) * recentItemWidth;
            // The handler holds an index into recent, so that list and these items must be rebuilt
            // together.
            if (Button* b = item->GetComponent<Button>()) b->onClick.subscribe([this, i] { OnRecentSelected(i); }, this);
        }
        if (auto* rt = panel->GetComponent<RectTransform>()) rt->sizeDelta.x = static_cast<float>(recent.size()) * recentItemWidth;
    }
    if (SceneObject* row = recentRow.get()) row->SetActive(!recent.empty());
}

void Browser::OnRecentSelected(int index) {
    if (busy || index < 0 || index >= static_cast<int>(recent.size())) return;
    // A copy, as a handler of FileSelected may cause the recent list to be rebuilt. The saved
    // folder is left alone, since this song may lie elsewhere.
    const std::string path = recent[static_cast<size_t>(index)];
    Log::info("Name == " + StoragePaths::fileName(path));
    FileSelected(path);
}

// An empty text hides the label, which is how callers clear a message.
void Browser::showMessage(const std::string& text) {
    if (!messageLabel) return;
    messageLabel->setText(text);
    messageLabel->gameObject().SetActive(!text.empty());
}

}  // namespace zantiro
