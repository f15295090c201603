#include "transfer_screen/SelecaoVendaRetorno.h"

#include <QFile>

#include "framework/UtilDLL_Texto.h"

namespace SelecaoVendaRetorno {

namespace {

QStringList entradas(const QString& linha) {
    QStringList lista;
    if (linha.trimmed().isEmpty()) return lista;
    for (const QString& e : linha.split(u',')) lista << e.trimmed();
    return lista;
}

}  // namespace

TSelecaoVenda Ler_SelecaoVenda(const QString& caminho) {
    // The chooser writes Windows-1252 text, its lines ended by CR LF.
    QStringList linhas = Le_Arquivo_Texto(caminho).split(u'\n');
    for (QString& l : linhas)
        if (l.endsWith(u'\r')) l.chop(1);
    QFile::remove(caminho);
    TSelecaoVenda s;
    s.PreVenda = linhas.value(0).trimmed().toLongLong();
    s.ChaveVenda = linhas.value(1);
    for (const QString& e : entradas(linhas.value(2))) {
        bool ok = false;
        const int seq = e.toInt(&ok);
        s.Sequencias << (ok ? seq : -1);
    }
    s.CFOPs = entradas(linhas.value(4));
    return s;
}

int Sequencia_DoItem(const QList<int>& sequencias, int n) {
    return sequencias.value(n, -1);
}

QString Conferir_Itens(const QList<int>& sequencias, const QStringList& cfops, int itens) {
    if (sequencias.size() == itens && cfops.size() == itens) return QString();
    return QStringLiteral(
               "A seleção da venda não confere com os itens escolhidos: %1 itens, %2 sequências e %3 "
               "CFOPs. Refaça a seleção dos itens da devolução.")
        .arg(itens)
        .arg(sequencias.size())
        .arg(cfops.size());
}

QString Texto_Sequencias(const QList<int>& sequencias) {
    QStringList t;
    for (int s : sequencias) t << QString::number(s);
    return t.join(u',');
}

}  // namespace SelecaoVendaRetorno
