/*
 * Reads the sale chooser's selection file for a customer return, checks it against the loaded
 * items, and converts an older sale's tax entries so the return can copy them. Ler_SelecaoVenda
 * produces the sequence and CFOP lists. Conferir_Itens compares those lists with the item count,
 * and Sequencia_DoItem and Texto_Sequencias read them later. The conversion stands apart from the
 * file and goes through the tax controller.
 */
#include "transfer_screen/SelecaoVendaRetorno.h"

#include <QFile>
#include <optional>

#include "documents/uClass_Venda.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL_Texto.h"
#include "tax/NotaImpostoCTRL.h"

namespace SelecaoVendaRetorno {

namespace {

// A blank line gives an empty list rather than one empty entry, so Conferir_Itens counts an absent
// line as zero entries.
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
    // Only a trailing CR is cut, so lines that end in LF alone stay as they are.
    for (QString& l : linhas)
        if (l.endsWith(u'\r')) l.chop(1);
    // The file is removed before any parsing, so nothing below depends on it still being there.
    QFile::remove(caminho);
    TSelecaoVenda s;
    // value gives "" for a missing line, and toLongLong turns that into 0.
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
    // Both counts must equal the item count: 3 items with 3 sequences and 2 CFOPs is refused,
    // naming 3, 3 and 2.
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

QString ConverterTabelas_Retorno(const TReg_ChaveVenda& venda, int canal, bool transacaoDoChamador) {
    try {
        TNI_ChaveItem chave;
        chave.lct_fg = static_cast<std::int16_t>(venda.FG);
        chave.lct_base_oper = 0;
        chave.lct_tipo = static_cast<std::int16_t>(TClass_Venda::Get_NumTipo(venda.Operacao));
        chave.lct_nota = venda.Nota;
        chave.lct_serie = venda.Serie;
        chave.lct_seq = 1;
        chave.lct_codigo_participante = 0;
        // A transaction is opened here only when the caller has none open; the conversion runs
        // either way.
        std::optional<TransacaoHost> transacao;
        if (!transacaoDoChamador) transacao.emplace();
        TNotaImpostoCTRL ctrl(canal);
        QString status;
        ctrl.Converter_NotaImpostoItem(chave, false, status);
        // An already converted sale returns before the commit, so a transaction opened here is not
        // committed.
        if (status == QLatin1String("--RECORD_FOUND")) return QString();
        if (!status.isEmpty()) return status;
        if (transacao) transacao->Commit();
        return QString();
    } catch (const std::exception& e) {
        return QStringLiteral("<ConverterTabelas>: ") + QString::fromUtf8(e.what());
    }
}

}  // namespace SelecaoVendaRetorno
