#pragma once
// What the settings editors' tests of writes made from a stale screen share: statements of another
// workstation with the record's id bound, the editors' boxes, and each editor opened on a stored
// record (or empty, ready for a new one) as the user opens it.
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "TreeNodes.h"
#include "VSFlexGrid.h"
#include "dal_user.h"
#include "frm_dictionary.h"
#include "frm_funlimited.h"
#include "frm_user.h"
#include "sqlHelper.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace SettingsEditors {

// A statement with @id bound, as another workstation runs it.
inline void Exec(const QString& sql, int id) { sqlHelper::ExecuteNonQuery(sql, {{QStringLiteral("@id"), id}}); }

inline QString Text(QWidget* form, const char* box)
{
    return TestSupport::Child<QLineEdit>(form, QString::fromLatin1(box))->text();
}
inline void Type(QWidget* form, const char* box, const QString& t)
{
    TestSupport::Child<QLineEdit>(form, QString::fromLatin1(box))->setText(t);
}
inline void Choose(QWidget* form, const char* combo, const QString& item)
{
    auto* box = TestSupport::Child<QComboBox>(form, QString::fromLatin1(combo));
    box->setCurrentIndex(box->findText(item));
}

// Clicks the user's row in the list, as the user picks a user.
inline void ClickUser(QWidget* form, const QString& name)
{
    auto* list = TestSupport::Child<VSFlexGrid>(form, QStringLiteral("listview_user"));
    const int col = list->ColIndex(QStringLiteral("user"));
    for (int r = list->FixedRows(); r < list->Rows(); ++r)
        if (list->TextMatrix(r, col) == name) {
            const QRect cell = list->visualRect(list->model()->index(r - list->FixedRows(), col - list->FixedCols()));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        }
}

// 数据字典 on its kind `kind` (the screen's init), the item clicked in the tree; id 0: 新增.
inline std::unique_ptr<QWidget> ShowDictionary(int kind, int id)
{
    auto form = std::make_unique<frm_dictionary>();
    form->show();
    form->init(kind);
    if (id > 0) {
        auto* tree = TestSupport::Child<QTreeWidget>(form.get(), QStringLiteral("tv_dictionary"));
        TestSupport::ClickItem(tree, TreeNodes::Find(tree, QStringLiteral("key_%1").arg(id)));
    } else {
        TestSupport::Trigger(form.get(), "add");
    }
    return form;
}

// 用户信息, the user clicked in the list; id 0: 新增, a woman of 仓储部.
inline std::unique_ptr<QWidget> ShowUser(int id)
{
    auto form = std::make_unique<frm_user>();
    form->show();
    if (id > 0) {
        ClickUser(form.get(), dal_user().GetModel(id).user);
    } else {
        TestSupport::Trigger(form.get(), "add_user");
        Choose(form.get(), "cobo_sex", QStringLiteral("女"));
        Choose(form.get(), "cobo_usergrp", QStringLiteral("仓储部"));
    }
    return form;
}

// The legacy groups' 权限设置, the group double-clicked in the list; id 0: its 新增.
inline std::unique_ptr<QWidget> ShowGroup(int id)
{
    auto form = std::make_unique<frm_funlimited>();
    form->show();
    if (id > 0) {
        auto* list = TestSupport::Child<QTreeWidget>(form.get(), QStringLiteral("listview_usergrp"));
        QTreeWidgetItem* item = TreeNodes::Find(list, QStringLiteral("key_%1").arg(id));
        list->setCurrentItem(item);
        emit list->itemDoubleClicked(item, 0);
    } else {
        TestSupport::Trigger(form.get(), "add_usergrp");
    }
    return form;
}

}  // namespace SettingsEditors
