/*
 * Walks a folder, and its subfolders when asked, to find files whose extension is on the list and
 * whose first bytes classify as UTF-8 with a byte order mark. Walk keeps one shared stack of
 * folder tasks under a single mutex. Worker threads pop a task, read that folder relative to its
 * open parent, record hits in the folder's node, and push tasks for its subfolders. Nodes live in
 * a deque, so pointers to them stay valid as more are added. Once all threads are idle with
 * nothing pending, Collect reads the node tree depth-first and gives the result in listing order.
 */
#include "FolderScan.h"

#include "EncodingDetection.h"
#include "Extensions.h"
#include "PlatformFolder.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace quarrin {

namespace {

using platform::EntryKind;
using platform::FolderHandle;
using platform::NameView;

// Adds a separator only when the folder text lacks one, so 'a/' and 'a' both give 'a/name'.
PathText Join(const PathText& folder, NameView name) {
    PathText path = folder;
    if (!EndsWithSeparator(path))
        path += Separator;
    path += name;
    return path;
}

// One folder of the tree: what it holds itself, and its subfolders in listing order. The
// result is read off this tree once every folder is done, which gives the depth-first order
// however the threads took the folders.
struct FolderNode {
    PathText Path;
    std::vector<PathText> Hits;
    std::vector<FolderNode*> Children;
    std::error_code Error;
};

// A folder waiting to be read: opened relative to its parent, which stays open until then.
struct FolderTask {
    FolderNode* Node = nullptr;
    // All sibling tasks share this handle; the parent folder closes once the last of them has
    // dropped its reference.
    std::shared_ptr<const FolderHandle> Parent;
    PathText Name;
};

class Walk {
  public:
    Walk(const PathText& extensionList, bool includeSubfolders, ScanProgress* progress)
        : extensions_(extensionList), includeSubfolders_(includeSubfolders), progress_(progress) {}

    ScanResult Run(const PathText& folder) {
        // The root task has no parent, so Read opens it by its full path.
        FolderNode* root = NewNode(folder);
        pending_.push_back({root, nullptr, {}});
        if (includeSubfolders_) {
            // hardware_concurrency may return 0, which the clamp turns into 1. There are at most 8
            // threads, and the calling thread counts as one of them.
            const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
            // jthreads join when this block ends, so Collect runs only after every helper has
            // returned.
            std::vector<std::jthread> helpers;
            for (unsigned i = 1; i < threads; ++i)
                helpers.emplace_back([this] { Work(); });
            Work();
        } else {
            // Without subfolders no task is ever added, so a single thread is enough.
            Work();
        }
        return Collect(root);
    }

  private:
    FolderNode* NewNode(PathText path) {
        std::lock_guard lock(mutex_);
        // deque::push_back keeps existing elements in place, so the returned pointers stay valid.
        // The lock is needed because several threads add nodes.
        nodes_.push_back({std::move(path), {}, {}, {}});
        return &nodes_.back();
    }

    bool StopRequested() const {
        return progress_ && progress_->StopRequested.load(std::memory_order_relaxed);
    }

    void Work() {
        std::unique_lock lock(mutex_);
        while (true) {
            // A thread waits while others are still busy, because they may push more folders. It
            // leaves only when nothing is pending and no thread is busy.
            wake_.wait(lock, [this] { return !pending_.empty() || busy_ == 0; });
            if (pending_.empty())
                return;
            // Last in, first out: each thread goes deep first, which keeps few folders open.
            FolderTask task = std::move(pending_.back());
            pending_.pop_back();
            ++busy_;
            lock.unlock();
            // After a stop request, tasks are still popped but not read, so the stack drains and
            // every thread ends.
            if (!StopRequested())
                Read(task);
            lock.lock();
            --busy_;
            // The last thread to go idle with an empty stack wakes the waiting threads, so they
            // see the end condition and return.
            if (busy_ == 0 && pending_.empty())
                wake_.notify_all();
        }
    }

    void Read(FolderTask& task) {
        FolderNode& node = *task.Node;
        // Errors from opening or listing are stored in the node, and Collect reports them as
        // unreached folders.
        FolderHandle folder = task.Parent ? task.Parent->OpenChild(task.Name, node.Error)
                                          : FolderHandle::Open(node.Path, node.Error);
        // Dropping the parent reference as soon as the child is open lets parent folders close
        // early.
        task.Parent.reset();
        if (!folder.IsOpen())
            return;
        // The handle is shared so that each subfolder task can keep this folder open until it
        // opens its child.
        auto handle = std::make_shared<const FolderHandle>(std::move(folder));

        std::vector<PathText> subfolders;
        handle->List(
            [&](NameView name, EntryKind kind) {
                if (kind == EntryKind::Folder) {
                    if (includeSubfolders_)
                        subfolders.emplace_back(name);
                    return;
                }
                // Entries that are neither folders nor files are skipped. The extension is checked
                // before any bytes are read, so files that are not listed are never opened.
                if (kind != EntryKind::File || !Listed(node.Path, name) || StopRequested())
                    return;
                if (ClassifyStart(handle->ReadStart(name)) != EncodingClass::Utf8Bom)
                    return;
                node.Hits.push_back(Join(node.Path, name));
                if (progress_)
                    progress_->Found.fetch_add(1, std::memory_order_relaxed);
            },
            node.Error);
        if (subfolders.empty())
            return;

        std::vector<FolderTask> tasks;
        tasks.reserve(subfolders.size());
        for (PathText& name : subfolders) {
            // Child nodes are created and linked in listing order here. Collect follows that
            // order, whatever order the threads take the folders in.
            FolderNode* child = NewNode(Join(node.Path, name));
            node.Children.push_back(child);
            tasks.push_back({child, handle, std::move(name)});
        }
        std::lock_guard lock(mutex_);
        // Reversed, so that the first subfolder is taken first.
        for (auto task = tasks.rbegin(); task != tasks.rend(); ++task)
            pending_.push_back(std::move(*task));
        wake_.notify_all();
    }

    // Example: 'readme' in '/web/' is looked up as '/web/readme', so it matches only an entry that
    // is that whole path, the same text GetExtension would give.
    bool Listed(const PathText& folder, NameView name) const {
        // A name without a "." has the whole path as its extension, which holds a separator.
        if (name.find(PathChar('.')) == NameView::npos)
            return extensions_.Contains(Join(folder, name));
        return extensions_.Contains(GetExtension(PathText(name)));
    }

    // Depth-first, pre-order, without recursion: trees may be far deeper than the stack.
    static ScanResult Collect(FolderNode* root) {
        ScanResult result;
        std::vector<FolderNode*> stack{root};
        while (!stack.empty()) {
            FolderNode* node = stack.back();
            stack.pop_back();
            if (node->Error)
                result.Unreached.push_back({node->Path, node->Error});
            for (PathText& hit : node->Hits)
                result.Found.push_back(std::move(hit));
            // Children are pushed in reverse, so the first child is popped next, which gives
            // pre-order in listing order.
            stack.insert(stack.end(), node->Children.rbegin(), node->Children.rend());
        }
        return result;
    }

    const ExtensionList extensions_;
    const bool includeSubfolders_;
    ScanProgress* const progress_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<FolderTask> pending_;
    std::size_t busy_ = 0;
    std::deque<FolderNode> nodes_;
};

} // namespace

ScanResult ScanFolder(const PathText& folder, const PathText& extensionList, bool includeSubfolders,
                      ScanProgress* progress) {
    return Walk(extensionList, includeSubfolders, progress).Run(folder);
}

} // namespace quarrin
