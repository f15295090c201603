#pragma once
// What the sources of TNotaImpostoDAO share: the statement helpers, the description of an entry
// table and the rows and deletes of each entry. The entry-by-entry operations
// (NotaImpostoDAO.cpp) and the whole item's (NotaImpostoDAO_Item.cpp) both take them; the table
// descriptions are in NotaImpostoDAO_Tabelas.cpp. Only the DAO's sources include this header.

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/MapaLinha.h"
#include "platform/host/dk_cmyf.h"
#include "tax/NotaImposto.h"
#include "tax/NotaImpostoDAO_SQL.h"

namespace notaimpostodao {

// ---- statements and their values ---------------------------------------------------------------

inline void envia(QString& buffer, const QString& sql) {
    buffer = sql;
    Envia_SQL(sql);
}

inline void executa(int canal) {
    Exec_SQL(canal, EXEC_EXECUTAR);
}

// Opens the select; true when it gave a row.
inline bool abre(int canal) {
    Exec_SQL(canal, EXEC_ABRIR);
    return !Exec_SQL(canal, EXEC_EOF);
}

// The key columns of an entry's row in the key's order (the adjustment key adds its operator),
// the participant's and the side's under the names their table or select gives them (literals);
// one table per pair of names, made on first use. The row's write and its read both take it.
template <typename K>
const MapaLinha::Tabela<K>& tabelaChave(const char* participante = "lct_codigo_participante",
                                        const char* baseOper = "lct_base_oper") {
    static std::map<std::pair<const char*, const char*>, MapaLinha::Tabela<K>> feitas;
    const std::pair<const char*, const char*> nomes{participante, baseOper};
    auto it = feitas.find(nomes);
    if (it != feitas.end()) return it->second;
    std::vector<MapaLinha::Coluna<K>> c = {
        {"lct_fg", "fg", MapaLinha::Forma::Inteiro, &K::lct_fg},
        {baseOper, "base_oper", MapaLinha::Forma::Inteiro, &K::lct_base_oper},
        {"lct_tipo", "tipo", MapaLinha::Forma::Inteiro, &K::lct_tipo},
        {"lct_nota", "nota", MapaLinha::Forma::Inteiro, &K::lct_nota},
        {"lct_serie", "serie", MapaLinha::Forma::Texto, &K::lct_serie},
        {"lct_seq", "seq", MapaLinha::Forma::Inteiro, &K::lct_seq},
        {participante, "codigo_participante", MapaLinha::Forma::Inteiro, &K::lct_codigo_participante}};
    if constexpr (std::is_same_v<K, TNI_ChaveItemAjuste>)
        c.push_back({"lct_operador", "operador", MapaLinha::Forma::Inteiro, &K::lct_operador});
    return feitas.emplace(nomes, MapaLinha::Tabela<K>("", std::move(c))).first->second;
}

template <typename K>
void valoresChave(notaimpostosql::Valores& v, const K& k) {
    v.inteiro(k.lct_fg);
    v.inteiro(k.lct_base_oper);
    v.inteiro(k.lct_tipo);
    v.inteiro(k.lct_nota);
    v.texto(k.lct_serie);
    v.inteiro(k.lct_seq);
    v.inteiro(k.lct_codigo_participante);
}

// ---- the tables of regular form --------------------------------------------------------------

template <typename E>
struct TabelaLcto {
    MapaLinha::Tabela<E> tabela;
    const char* participante = "lct_codigo_participante";
    // Numbers that are not numbers read as 0 instead of failing.
    bool leituraBranda = false;
};

template <typename E>
inline constexpr bool kAjuste = std::is_same_v<decltype(E::Chave), TNI_ChaveItemAjuste>;

// The key's values under their names; a text binds those it names.
template <typename K>
void valoresChaveNomeados(MapaLinha::ValoresNomeados& valores, const K& k) {
    valores.inteiro(QStringLiteral("fg"), k.lct_fg);
    valores.inteiro(QStringLiteral("base_oper"), k.lct_base_oper);
    valores.inteiro(QStringLiteral("tipo"), k.lct_tipo);
    valores.inteiro(QStringLiteral("nota"), k.lct_nota);
    valores.texto(QStringLiteral("serie"), k.lct_serie);
    valores.inteiro(QStringLiteral("codigo_participante"), k.lct_codigo_participante);
    valores.inteiro(QStringLiteral("seq"), k.lct_seq);
}

// Deletes of one key: the texts in turn, their values by name (every text names the key's values
// alike). One entry's run one by one; a whole item's, as one statement.
struct Apagas {
    QStringList textos;
    MapaLinha::ValoresNomeados valores;

    void texto(const QString& t) { textos << t; }
    template <typename K>
    void chave(const K& k) {
        valoresChaveNomeados(valores, k);
    }
    void cadaUm(int canal, QString& sql) const {
        for (const QString& t : textos) {
            envia(sql, t);
            valores.liga(canal, t);
            executa(canal);
        }
    }
    void juntos(int canal, QString& sql) const {
        if (textos.size() < 2) return cadaUm(canal, sql);
        const QString t =
            QStringLiteral("begin not atomic ") + textos.join(QStringLiteral("; ")) + QStringLiteral("; end");
        envia(sql, t);
        valores.liga(canal, t);
        executa(canal);
    }
};

template <typename E, typename K>
void apagaRegular(Apagas& a, const TabelaLcto<E>& t, const K& k) {
    QString s = QStringLiteral("delete from ") + QString::fromLatin1(t.tabela.nome) +
                QStringLiteral(
                    " where lct_fg = :fg and lct_base_oper = :base_oper and lct_tipo = :tipo and lct_nota = "
                    ":nota and lct_serie = :serie and ") +
                QString::fromLatin1(t.participante) + QStringLiteral(" = :codigo_participante");
    if (k.lct_seq != 0) s += QStringLiteral(" and lct_seq = :seq");
    if constexpr (std::is_same_v<K, TNI_ChaveItemAjuste>) {
        if (k.lct_operador != 0) {
            s += QStringLiteral(" and lct_operador = :operador");
            a.valores.inteiro(QStringLiteral("operador"), k.lct_operador);
        }
    }
    a.chave(k);
    a.texto(s);
}

template <typename K>
void colunasChave(MapaLinha::Linha& l, const K& k, const char* participante) {
    MapaLinha::acrescenta(l, tabelaChave<K>(participante), k);
    l.chave();
}

template <typename E>
MapaLinha::Linha linhaRegular(const TabelaLcto<E>& t, const E& e) {
    MapaLinha::Linha l(t.tabela.nomeTexto);
    colunasChave(l, e.Chave, t.participante);
    MapaLinha::acrescenta(l, t.tabela, e);
    return l;
}

// ---- the table descriptions (NotaImpostoDAO_Tabelas.cpp) ---------------------------------------

const TabelaLcto<TNI_LctoICMS>& tICMS();
const TabelaLcto<TNI_LctoFCP>& tFCP();
const TabelaLcto<TNI_LctoICMSST>& tICMSST();
const TabelaLcto<TNI_LctoFCPST>& tFCPST();
const TabelaLcto<TNI_LctoICMSSTRet>& tICMSSTRet();
const TabelaLcto<TNI_LctoFCPSTRet>& tFCPSTRet();
const TabelaLcto<TNI_LctoDesoneracao>& tDesoneracao();
const TabelaLcto<TNI_LctoDesoneracaoST>& tDesoneracaoST();
const TabelaLcto<TNI_LctoServicoISS>& tISS();
const TabelaLcto<TNI_LctoAjusteICMS>& tAjusteICMS();
const TabelaLcto<TNI_LctoCreditoICMSSN>& tCreditoICMSSN();
const TabelaLcto<TNI_LctoICMSEfetivo>& tICMSEfetivo();
const TabelaLcto<TNI_LctoICMSIsencao>& tICMSIsencao();
const TabelaLcto<TNI_LctoFCPDiferimento>& tFCPDiferimento();
const TabelaLcto<TNI_LctoCFOP>& tCFOP();
const TabelaLcto<TNI_LctoPisCofins>& tPisCofins();
const TabelaLcto<TNI_LctoTerceiros>& tTerceiros();
// Purchase-side extras; the transfer side stores the first three amounts only.
const TabelaLcto<TNI_LctoExtras>& tExtras();
const TabelaLcto<TNI_LctoPartilhaICMS>& tPartilhaICMS();

// The CFOP row's fiscal-book taxation kind (a column expression over the item's rows).
QString tipoTributacaoCFOP();
// The legal-basis code of PIS/COFINS: the column of the side's item information table.
QString codigoLeiPisCofins(int lado);
// The join of the side's item information table on the lctpc row.
QString juntaLeiPisCofins(int lado);

// The derived columns of the CFOP entry and the PIS/COFINS entry's legal-basis code, from the
// current row; `p` goes before every column name.
std::shared_ptr<TNI_LctoCFOP> completaCFOP(std::shared_ptr<TNI_LctoCFOP> e, int canal, const QString& p);
std::shared_ptr<TNI_LctoPisCofins> completaPisCofins(std::shared_ptr<TNI_LctoPisCofins> e, int canal,
                                                     const QString& p);

// The deletes of the entries that are not of regular form.
void apagaPisCofins(Apagas& a, const TNI_ChaveItem& chave);
void apagaExtras(Apagas& a, const TNI_ChaveItem& chave);
void apagaPartilha(Apagas& a, const TNI_ChaveItem& chave);

// The rows each entry writes.
void linhas(MapaLinha::Lote& lote, const TNI_LctoTerceiros& e);
void linhas(MapaLinha::Lote& lote, const TNI_LctoCFOP& e);
void linhas(MapaLinha::Lote& lote, const TNI_LctoICMS& e);
void linhas(MapaLinha::Lote& lote, const TNI_LctoFCP& e);
void linhas(MapaLinha::Lote& lote, const TNI_LctoICMSST& e);
void linhas(MapaLinha::Lote& lote, const TNI_LctoFCPST& e);
void linhas(MapaLinha::Lote& lote, const TNI_LctoICMSSTRet& e);
void linhas(MapaLinha::Lote& lote, const TNI_LctoFCPSTRet& e);
void linhas(MapaLinha::Lote& lote, const TNI_LctoDesoneracao& e);
void linhas(MapaLinha::Lote& lote, const TNI_LctoServicoISS& e);
void linhas(MapaLinha::Lote& lote, const TNI_LctoAjusteICMS& e);
void linhas(MapaLinha::Lote& lote, const TNI_LctoCreditoICMSSN& e);
void linhas(MapaLinha::Lote& lote, const TNI_LctoICMSEfetivo& e);
void linhas(MapaLinha::Lote& lote, const TNI_LctoICMSIsencao& e);
void linhas(MapaLinha::Lote& lote, const TNI_LctoDesoneracaoST& e);
void linhas(MapaLinha::Lote& lote, const TNI_LctoFCPDiferimento& e);
void linhas(MapaLinha::Lote& lote, const TNI_LctoPisCofins& lcto);
void linhas(MapaLinha::Lote& lote, const TNI_LctoExtras& lcto);
void linhas(MapaLinha::Lote& lote, const TNI_LctoPartilhaICMS& lcto);

}  // namespace notaimpostodao
