#pragma once

// A set the rules tests check: made as the set dialog makes it, in a folder of the test's own, with
// the listed boxes written into its sections; and the links of the messages a check leaves.
#include "engine/forms/setcontext.h"
#include "engine/messages/messagelist.h"
#include "engine/rules/checks.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"
#include "tests/support/keyvalue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

struct CheckedSet
{
    QTemporaryDir dir;
    ProgramState program;
    SetContext ctx;

    // sections: {"PIT37a", "P1=...;P2=..."}.
    void make(const QString &kind, const QList<std::pair<QString, QString>> &sections,
              TaxationMethod method)
    {
        const QString path =
            dir.path() + u'/' + CreateNewSet(dir.path(), SetKindFromName(kind), method);
        program.SetCurrentSetPath(path);
        ctx.setSetFilePath(program.SetFilePath());
        ctx.ApplySetKind();
        withSetFileBatch(ctx.file(), [&] {
            for (const auto &[section, inputs] : sections) {
                for (const auto &[key, value] : keyValueItems(inputs))
                    ctx.file().writeKey(section, key, value);
            }
        });
    }

    // The links of the messages a check of the instance leaves whose title holds titlePart.
    QStringList linksOfMessages(const QString &instance, const QString &titlePart)
    {
        CheckForm(ctx, instance);
        QStringList links;
        for (const Message &message : ctx.MessageList().messages()) {
            if (!message.title.contains(titlePart))
                continue;
            for (const MessageLink &link : message.links)
                links.append(link.parameter());
        }
        return links;
    }
};
