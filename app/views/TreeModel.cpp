/*
 * Maps the engine's tree onto Qt's item model: each index carries its node id as its internal id,
 * and row_, rebuilt at every reset, gives a node's row among its siblings, so IndexOf and parent()
 * need no search. BeginFill and EndFill bracket the engine's structural changes with model resets.
 * Refresh and SubtreeChanged fall back to a full reset when the tree's revision or node count
 * moved since the last Rebuild. Derived check states come from per-node counts that CountItems
 * gathers lazily and that counted_ marks stale whenever checks or item kinds change. The free
 * functions sync expansion with the engine, tell screen readers of tick changes and locate a row's
 * check box.
 */
#include "app/views/TreeModel.h"

#include <QAccessible>
#include <QBrush>
#include <QHash>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <tovcore/controls.h>

#include "platform/text.h"

namespace quillet::views {

namespace {

// Engine nodes travel in an index's internal id; a node id is never negative.
engine::NodeId IdOf(const QModelIndex& index) { return static_cast<engine::NodeId>(index.internalId()); }

}  // namespace

// Rebuild runs here without a reset because no view can be attached yet; bold_ is a default QFont
// with only bold set, handed out for bold nodes.
TreeModel::TreeModel(engine::Tree& tree, bool checkable, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree), checkable_(checkable) {
    bold_.setBold(true);
    Rebuild();
}

void TreeModel::BeginFill() {
    // A second BeginFill before EndFill sends no further reset, so one EndFill ends any number of
    // them.
    if (filling_) return;
    beginResetModel();
    filling_ = true;
    // Emptying count_ and row_ makes Valid reject every id, so indexes a view still holds resolve
    // to no node until EndFill.
    count_ = 0;
    row_.clear();
    endResetModel();
}

void TreeModel::EndFill() {
    // EndFill always resets, even when no fill began; Refresh and SubtreeChanged rely on that to
    // pick up structural changes.
    beginResetModel();
    filling_ = false;
    Rebuild();
    endResetModel();
}

void TreeModel::Refresh() {
    // During a fill the view already shows nothing and waits for EndFill; an unchanged revision
    // and count means nothing needs showing anew.
    if (filling_ || (tree_.Revision() == revision_ && tree_.Count() == count_)) return;
    EndFill();
}

void TreeModel::Rebuild() {
    counted_ = false;
    revision_ = tree_.Revision();
    count_ = tree_.Count();
    // row_ is indexed by node id, so every root and child id must be below count_. Example: roots
    // [4, 0] give row_[4] = 0 and row_[0] = 1.
    row_.assign(count_, 0);
    const auto& roots = tree_.Roots();
    for (std::size_t i = 0; i < roots.size(); ++i) row_[roots[i]] = static_cast<int>(i);
    // Children() puts every sorted node's children in display order once, here, rather than
    // while the view paints.
    for (std::size_t id = 0; id < count_; ++id) {
        const auto& children = tree_.Children(static_cast<engine::NodeId>(id));
        for (std::size_t i = 0; i < children.size(); ++i) row_[children[i]] = static_cast<int>(i);
    }
}

void TreeModel::SetIcons(QHash<QString, QIcon> icons) {
    icons_ = std::move(icons);
    // Icons change every row's decoration, so the whole tree is re-announced; an empty model has
    // nothing to tell.
    if (count_ > 0) SubtreeChanged(engine::kNoNode);
}

void TreeModel::SetCheckItems(std::function<CheckItem(const engine::TreeNode&)> itemKind) {
    itemKind_ = std::move(itemKind);
    // Item kinds decide what ancestors show, so the counts must be gathered again.
    counted_ = false;
    if (count_ > 0) SubtreeChanged(engine::kNoNode);
}

void TreeModel::CountItems() const {
    items_.assign(count_, 0);
    ticked_.assign(count_, 0);
    fixed_.assign(count_, 0);
    // A child is always added after its parent, so it has the higher number: one walk from the last
    // node to the first gathers every subtree's items into its root.
    for (std::size_t i = count_; i-- > 0;) {
        const auto id = static_cast<engine::NodeId>(i);
        const engine::TreeNode& node = tree_.Node(id);
        switch (itemKind_(node)) {
            case CheckItem::Item:
                ++items_[i];
                if (node.checked) ++ticked_[i];
                break;
            case CheckItem::NeverTicked: ++fixed_[i]; break;
            case CheckItem::None: break;
        }
        // A parent id outside the shown count is skipped rather than indexed. Example: a folder
        // whose two item children include one checked ends with items 2 and ticked 1, and shows
        // partly ticked.
        if (node.parent != engine::kNoNode && static_cast<std::size_t>(node.parent) < count_) {
            const auto p = static_cast<std::size_t>(node.parent);
            items_[p] += items_[i];
            ticked_[p] += ticked_[i];
            fixed_[p] += fixed_[i];
        }
    }
    counted_ = true;
}

Qt::CheckState TreeModel::ShownCheckState(engine::NodeId id) const {
    if (!Valid(id)) return Qt::Unchecked;
    const engine::TreeNode& node = tree_.Node(id);
    // Without itemKind_, and for item and never-ticked nodes, the node's own flag decides.
    if (!itemKind_ || itemKind_(node) != CheckItem::None) return node.checked ? Qt::Checked : Qt::Unchecked;
    if (!counted_) CountItems();
    const auto i = static_cast<std::size_t>(id);
    // A node with no items below it shows its own flag, except that any never-ticked item below it
    // pins it to unticked.
    if (items_[i] == 0) return fixed_[i] > 0 || !node.checked ? Qt::Unchecked : Qt::Checked;
    if (ticked_[i] == 0) return Qt::Unchecked;
    // Example: items 3, ticked 3 gives Checked; items 3, ticked 1 gives PartiallyChecked.
    return ticked_[i] == items_[i] ? Qt::Checked : Qt::PartiallyChecked;
}

QString TreeModel::CheckWords(Qt::CheckState state) {
    switch (state) {
        case Qt::Checked: return QStringLiteral("ticked");
        case Qt::PartiallyChecked: return QStringLiteral("partly ticked");
        default: return QStringLiteral("not ticked");
    }
}

bool TreeModel::Valid(engine::NodeId node) const {
    // count_ is what row_ was sized for, and tree_.Count() guards against the engine having shrunk
    // the tree since the last reset; both must admit the id.
    return !filling_ && node >= 0 && static_cast<std::size_t>(node) < count_ && node < static_cast<engine::NodeId>(tree_.Count());
}

const std::vector<engine::NodeId>& TreeModel::Siblings(engine::NodeId node) const {
    const engine::NodeId parent = tree_.Node(node).parent;
    return parent == engine::kNoNode ? tree_.Roots() : tree_.Children(parent);
}

engine::NodeId TreeModel::NodeOf(const QModelIndex& index) const {
    // Indexes of another model or from before the last reset resolve to kNoNode, so callers treat
    // them as absent.
    if (!index.isValid() || index.model() != this) return engine::kNoNode;
    const engine::NodeId id = IdOf(index);
    return Valid(id) ? id : engine::kNoNode;
}

QModelIndex TreeModel::IndexOf(engine::NodeId node) const {
    if (!Valid(node)) return {};
    // row_ gives the row directly, without scanning the sibling list.
    return createIndex(row_[node], 0, static_cast<quintptr>(node));
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const {
    // Only column 0 exists, and during a fill no index is handed out.
    if (filling_ || column != 0 || row < 0) return {};
    const std::vector<engine::NodeId>* list = nullptr;
    if (!parent.isValid()) {
        list = &tree_.Roots();
    } else {
        const engine::NodeId p = NodeOf(parent);
        if (p == engine::kNoNode) return {};
        list = &tree_.Children(p);
    }
    if (static_cast<std::size_t>(row) >= list->size()) return {};
    const engine::NodeId id = (*list)[static_cast<std::size_t>(row)];
    if (!Valid(id)) return {};
    return createIndex(row, 0, static_cast<quintptr>(id));
}

QModelIndex TreeModel::parent(const QModelIndex& child) const {
    const engine::NodeId id = NodeOf(child);
    if (id == engine::kNoNode) return {};
    // A root's parent is not a valid node, so IndexOf returns an invalid index, which Qt reads as
    // the top level.
    return IndexOf(tree_.Node(id).parent);
}

int TreeModel::rowCount(const QModelIndex& parent) const {
    if (filling_) return 0;
    if (!parent.isValid()) return static_cast<int>(tree_.Roots().size());
    const engine::NodeId p = NodeOf(parent);
    return p == engine::kNoNode ? 0 : static_cast<int>(tree_.Children(p).size());
}

int TreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant TreeModel::data(const QModelIndex& index, int role) const {
    const engine::NodeId id = NodeOf(index);
    if (id == engine::kNoNode) return {};
    const engine::TreeNode& node = tree_.Node(id);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return QString::fromStdString(platform::DecodeOwnText(node.text));
        case Qt::DecorationRole: {
            const auto it = icons_.constFind(QString::fromStdString(node.image));
            return it == icons_.constEnd() ? QVariant() : QVariant(*it);
        }
        case Qt::CheckStateRole:
            // A model built without checkable reports no check state, so views draw no box.
            if (!checkable_) return {};
            return ShownCheckState(id);
        case Qt::AccessibleDescriptionRole:
            if (!checkable_) return {};
            return CheckWords(ShownCheckState(id));
        case Qt::ForegroundRole:
            // The engine's default colours return an empty variant so the view's palette applies.
            if (node.foreColor == engine::kDefaultForeColor) return {};
            return QBrush(tovcore::ui::ToQColor(static_cast<std::int32_t>(node.foreColor)));
        case Qt::BackgroundRole:
            if (node.backColor == engine::kDefaultBackColor) return {};
            return QBrush(tovcore::ui::ToQColor(static_cast<std::int32_t>(node.backColor)));
        case Qt::FontRole:
            return node.bold ? QVariant(bold_) : QVariant();
        default:
            return {};
    }
}

bool TreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const engine::NodeId id = NodeOf(index);
    if (id == engine::kNoNode || role != Qt::CheckStateRole || !checkable_) return false;
    // Only a full Checked value ticks the node; a partly checked value from the view leaves it
    // unticked.
    const bool checked = static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked;
    // CheckChanging goes out before the write so listeners can record the old states; NodeCheck
    // handlers may change more nodes before CheckChanged closes the change.
    emit CheckChanging(id);
    tree_.Node(id).checked = checked;
    // The node's change alters its ancestors' counts, which are gathered again when next shown.
    counted_ = false;
    emit dataChanged(index, index, {Qt::CheckStateRole, Qt::AccessibleDescriptionRole});
    EmitAncestors(id);
    emit NodeCheck(id);
    emit CheckChanged(id);
    return true;
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const {
    if (NodeOf(index) == engine::kNoNode) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (checkable_) f |= Qt::ItemIsUserCheckable;
    return f;
}

void TreeModel::EmitChildren(engine::NodeId node) {
    const auto& children = tree_.Children(node);
    if (children.empty()) return;
    // Siblings occupy contiguous rows, so one range from first to last child covers them, then
    // each child's own children recursively; no role list means every role.
    emit dataChanged(IndexOf(children.front()), IndexOf(children.back()));
    for (engine::NodeId c : children) EmitChildren(c);
}

void TreeModel::EmitAncestors(engine::NodeId node) {
    // Without itemKind_ every ancestor shows its own flag, so nothing above depends on this node.
    if (!itemKind_) return;
    // The walk ends at the first id Valid rejects, the top node's parent included.
    for (engine::NodeId p = tree_.Node(node).parent; Valid(p); p = tree_.Node(p).parent) {
        const QModelIndex i = IndexOf(p);
        emit dataChanged(i, i, {Qt::CheckStateRole, Qt::AccessibleDescriptionRole});
    }
}

void TreeModel::SubtreeChanged(engine::NodeId node) {
    // The counts go stale even when nothing is emitted below, so the next shown check box
    // recounts.
    counted_ = false;
    if (filling_ || count_ == 0) return;
    // If the structure moved since the last reset, row_ and indexes no longer fit, so a full reset
    // replaces the notices.
    if (tree_.Revision() != revision_ || tree_.Count() != count_) {
        EndFill();
        return;
    }
    if (node == engine::kNoNode) {
        const auto& roots = tree_.Roots();
        if (roots.empty()) return;
        emit dataChanged(IndexOf(roots.front()), IndexOf(roots.back()));
        for (engine::NodeId r : roots) EmitChildren(r);
        return;
    }
    if (!Valid(node)) return;
    const QModelIndex i = IndexOf(node);
    emit dataChanged(i, i);
    EmitChildren(node);
    // Ancestors are told too, since their derived states may follow from this subtree.
    EmitAncestors(node);
}

void ApplyExpanded(QTreeView* view, const TreeModel& model) {
    const engine::Tree& tree = model.tree();
    // Only nodes with children are expanded, as a childless row has nothing to open; the ids must
    // still be ones the model shows, or IndexOf returns an invalid index.
    for (std::size_t id = 0; id < tree.Count(); ++id) {
        const auto node = static_cast<engine::NodeId>(id);
        if (tree.Node(node).expanded && !tree.Children(node).empty()) view->setExpanded(model.IndexOf(node), true);
    }
}

void TrackExpanded(QTreeView* view, TreeModel* model) {
    // The model is the connection context, so the handlers go when the model does; the engine's
    // flag then lets ApplyExpanded restore the state after the next fill.
    QObject::connect(view, &QTreeView::expanded, model, [model](const QModelIndex& index) {
        const engine::NodeId id = model->NodeOf(index);
        if (id != engine::kNoNode) model->tree().Node(id).expanded = true;
    });
    QObject::connect(view, &QTreeView::collapsed, model, [model](const QModelIndex& index) {
        const engine::NodeId id = model->NodeOf(index);
        if (id != engine::kNoNode) model->tree().Node(id).expanded = false;
    });
}

namespace {

// The ticks of a change, before and after, for the nodes a screen reader may have met.
class CheckAnnouncer : public QObject {
public:
    // Parented to the view, the announcer is destroyed with it; view_ is a QPointer so a vanished
    // view is noticed.
    CheckAnnouncer(QTreeView* view, TreeModel* model) : QObject(view), view_(view), model_(model) {
        connect(model, &TreeModel::CheckChanging, this, &CheckAnnouncer::Before);
        connect(model, &TreeModel::CheckChanged, this, &CheckAnnouncer::After);
    }

private:
    // The node, the nodes above it and the nodes below it that the view shows (below an expanded
    // node whose own parents are expanded).
    std::vector<engine::NodeId> Concerned(engine::NodeId node) const {
        std::vector<engine::NodeId> out;
        const engine::Tree& tree = model_->tree();
        // Ancestors come first, then the node and its subtree depth first; a collapsed node is
        // included but its children are not.
        for (engine::NodeId up = tree.Node(node).parent; up != engine::kNoNode; up = tree.Node(up).parent)
            out.push_back(up);
        std::vector<engine::NodeId> pending{node};
        while (!pending.empty()) {
            const engine::NodeId n = pending.back();
            pending.pop_back();
            out.push_back(n);
            if (!view_->isExpanded(model_->IndexOf(n))) continue;
            for (engine::NodeId c : tree.Children(n)) pending.push_back(c);
        }
        return out;
    }

    void Before(engine::NodeId node) {
        before_.clear();
        // before_ is cleared at each change so states from an earlier one cannot leak in; nothing
        // is recorded while no accessibility client is active.
        if (!QAccessible::isActive() || !view_) return;
        for (engine::NodeId n : Concerned(node)) before_.insert(n, model_->ShownCheckState(n));
    }

    void After(engine::NodeId node) {
        // An empty before_ means Before recorded nothing, so there is nothing to compare.
        if (!QAccessible::isActive() || !view_ || before_.isEmpty()) return;
        QHash<engine::NodeId, Qt::CheckState> changed;
        for (auto it = before_.cbegin(); it != before_.cend(); ++it)
            if (model_->ShownCheckState(it.key()) != it.value()) changed.insert(it.key(), it.value());
        before_.clear();
        (void)node;
        if (changed.isEmpty()) return;
        QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(view_);
        QAccessibleTableInterface* table = tree ? tree->tableInterface() : nullptr;
        if (!table) return;
        // The row of each changed node among the rows the view shows, top to bottom, as the view's
        // accessible table counts them.
        int row = 0;
        std::vector<std::pair<int, engine::NodeId>> rows;
        std::vector<QModelIndex> pending;
        // Rows are numbered in pre-order over expanded nodes, pushed in reverse so the first child
        // pops first. Example: expanded root A with children a1, a2, then root B gives A 0, a1 1,
        // a2 2, B 3. The walk stops once every changed node has its row.
        for (int r = model_->rowCount() - 1; r >= 0; --r) pending.push_back(model_->index(r, 0));
        while (!pending.empty() && rows.size() < static_cast<std::size_t>(changed.size())) {
            const QModelIndex index = pending.back();
            pending.pop_back();
            const engine::NodeId n = model_->NodeOf(index);
            if (changed.contains(n)) rows.emplace_back(row, n);
            ++row;
            if (!view_->isExpanded(index)) continue;
            for (int r = model_->rowCount(index) - 1; r >= 0; --r) pending.push_back(model_->index(r, 0, index));
        }
        for (const auto& [at, n] : rows) {
            QAccessibleInterface* cell = table->cellAt(at, 0);
            if (!cell) continue;
            const Qt::CheckState was = changed.value(n), now = model_->ShownCheckState(n);
            QAccessible::State states;
            // The checked flag marks a change of checked state; mixed is added when either side is
            // partial so readers re-read a three-state box.
            states.checked = true;
            states.checkStateMixed = was == Qt::PartiallyChecked || now == Qt::PartiallyChecked;
            QAccessibleStateChangeEvent ticks(cell, states);
            QAccessible::updateAccessibility(&ticks);
            // A description change makes readers re-read the words CheckWords gives, which tell
            // partly ticked apart.
            QAccessibleEvent words(cell, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&words);
        }
    }

    QPointer<QTreeView> view_;
    TreeModel* model_;
    QHash<engine::NodeId, Qt::CheckState> before_;
};

}  // namespace

void AnnounceChecks(QTreeView* view, TreeModel* model) {
    // The view owns the announcer through its parent, so nothing else frees it.
    if (view && model) new CheckAnnouncer(view, model);
}

QRect CheckIndicatorRect(const QTreeView* view, const QModelIndex& index) {
    if (!view || !index.isValid() || !(index.flags() & Qt::ItemIsUserCheckable)) return {};
    // The option the item delegate lays the node out with: the check box comes first in the row.
    QStyleOptionViewItem opt;
    // The option mirrors what the item delegate lays the row out with, so the style places the
    // check box where it is painted; a decoration counts only when the node has an icon.
    opt.initFrom(view->viewport());
    opt.rect = view->visualRect(index);
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    if (!index.data(Qt::DecorationRole).isNull()) opt.features |= QStyleOptionViewItem::HasDecoration;
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    // An invalid view icon size falls back to the style's small icon size.
    opt.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    opt.text = index.data(Qt::DisplayRole).toString();
    opt.checkState = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
    opt.viewItemPosition = QStyleOptionViewItem::OnlyOne;
    return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, view);
}

bool OnCheckIndicator(const QTreeView* view, const QModelIndex& index, const QPoint& pos) {
    // An invalid or uncheckable index yields an empty rectangle, which contains no point.
    return CheckIndicatorRect(view, index).contains(pos);
}

}  // namespace quillet::views
