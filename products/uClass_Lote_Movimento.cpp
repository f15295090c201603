// Lot movements of note items: one row per entry of an item's lot list, read back by note and item.

#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/ChaveNFeComplementar.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"

namespace {

using LeituraCampos::InteiroEstrito;
using LeituraCampos::InteiroOuPadrao;
using LeituraCampos::Texto;

const QString kFaltaInformar = QStringLiteral("Falta informar %1");
const QString kListaInvalida = QStringLiteral(
    "Erro em \"%1\": lista de registros está inválida: execute o método \"Carrega_Lista_LOTMOV\"");

QDate dataLeniente(const QString& texto) {
    const QDate d = DateUtil::dataDeTexto(texto);
    return d.isValid() ? d : QDate();
}

// The item table of a side; none for the complementary NF-e.
QString tabelaItens(std::uint8_t baseOper) {
    switch (baseOper) {
        case 0:
            return QStringLiteral("estlct2v");
        case 1:
            return QStringLiteral("estlct2c");
        case 2:
            return QStringLiteral("estlct2t");
        default:
            return QString();
    }
}

// The filter of every movement of one note.
void filtroNota(std::uint8_t base, std::int32_t fg, int tipo, const QString& serie, std::int64_t nota,
                TReg_Filtro_LOTMOV& f) {
    TClass_Lote::Init_Filtro_LOTMOV(f);
    f.BaseOper = base;
    f.Filiais = QString::number(fg);
    f.Tipos = QString::number(tipo);
    f.Series = serie;
    f.Notas = QString::number(nota);
}

}  // namespace

void TClass_Lote::Inserir_ESTLOT1_ByMovimento(int canal, const TReg_LOTMOV& m, QString& status) {
    TReg_ESTLOT r;
    r.FG = m.FG;
    r.Codigo = m.Codigo;
    r.Lote = m.Lote;
    r.Fabricacao = m.Fabricacao;
    r.Vencimento = m.Vencimento;
    r.RegMS = m.RegMS;
    Inserir_ESTLOT1(canal, r, status);
}

void TClass_Lote::CadastrarMovimento(const TReg_LOTMOV& m, QString& status) {
    Protege(QStringLiteral("CadastrarMovimento"), [&] {
        status = Status::kErroDefault;
        if (m.FG <= 0) {
            status = kFaltaInformar.arg(QStringLiteral("FILIAL"));
            return;
        }
        if (m.Nota <= 0) {
            status = kFaltaInformar.arg(QStringLiteral("NOTA"));
            return;
        }
        if (m.Codigo <= 0) {
            status = kFaltaInformar.arg(QStringLiteral("CODIGO PRODUTO"));
            return;
        }
        if (m.SeqInNF <= 0) {
            status = kFaltaInformar.arg(QStringLiteral("SEQUENCIA DO PRODUTO NA NF"));
            return;
        }
        TReg_LOTMOV existente;
        QString s;
        Consultar(m, existente, s);
        if (s.isEmpty()) {
            status =
                QStringLiteral("Lote ja processado para a nota %1 fornecedor %2").arg(m.Nota).arg(m.CodForn);
            return;
        }
        if (s != Status::kEof) {
            status = s;
            return;
        }
        const int c = Canal();
        MapaLinha::Linha l(QStringLiteral("lotmov"));
        l.inteiro("mov_fg", "fg", m.FG)
            .inteiro("mov_base_oper", "base_oper", m.BaseOper)
            .inteiro("mov_nota", "nota", m.Nota)
            .inteiro("mov_tipo", "tipo", m.Tipo)
            .inteiro("mov_cod_forn", "cod_forn", m.CodForn)
            .inteiro("mov_codigo", "codigo", m.Codigo)
            .inteiro("mov_seq_in_nf", "seq_in_nf", m.SeqInNF)
            .texto("mov_serie", "serie", m.Serie)
            .texto("mov_lote", "lote", m.Lote)
            .texto("mov_reg_ms", "reg_ms", Apenas_Numeros(m.RegMS))
            .data("mov_vcto", "vcto", m.Vencimento.isValid() ? m.Vencimento : DateUtil::dataBase())
            // The lot's own entry number, whatever its size: folding it into entry 0 would add this
            // lot's quantity to another lot.
            .inteiro("mov_seq_item_lote", "", m.SeqItemLote)
            .inteiro("mov_qtde_lote", "", m.QtdeLote);
        // A second posting of the same lot line adds its quantity.
        l.executa(
            c, l.sqlInsert() +
                   QStringLiteral(" on duplicate key update mov_qtde_lote = mov_qtde_lote + :mov_qtde_lote"));
        Inserir_ESTLOT1_ByMovimento(c, m, s);
        if (!s.isEmpty()) throw Exception(s);
        status.clear();
    });
}

void TClass_Lote::Consultar(const TReg_LOTMOV& chave, TReg_LOTMOV& m, QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        m.Lote.clear();
        m.Vencimento = QDate();
        m.Fabricacao = QDate();
        const bool comSerie = chave.BaseOper == 1 || comSerie_;
        const int c = Canal();
        Envia_SQL(QStringLiteral(
                      "select mov_lote,mov_vcto, mov_qtde_lote, mov_reg_ms, lot_fabricacao as mov_fabricacao"
                      " from lotmov left join estlot1 on lot_fg = mov_fg and lot_codigo = mov_codigo"
                      " and lot_lote = mov_lote where mov_fg=:fg "
                      " and mov_base_oper=:base and mov_nota=:nota "
                      " and mov_tipo=:tipo and mov_cod_forn=:cod_forn "
                      " and mov_codigo=:codigo and mov_seq_in_nf=:seq_in_nf and mov_seq_item_lote = "
                      ":mov_seq_item_lote ") +
                  (comSerie ? QStringLiteral(" and mov_serie=:serie") : QString()));
        MapaLinha::Valores valores(c);
        valores.add(SQL_INTEIRO, QString::number(chave.FG));
        for (std::int32_t v : {std::int32_t(chave.BaseOper), chave.Nota, chave.Tipo, chave.CodForn,
                               chave.Codigo, chave.SeqInNF, chave.SeqItemLote})
            valores.add(SQL_INTEIRO, QString::number(v));
        if (comSerie) valores.add(SQL_TEXTO, chave.Serie);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        m = chave;
        m.Lote = Texto(c, "mov_lote");
        m.Fabricacao = dataLeniente(Texto(c, "mov_fabricacao"));
        const QString vcto = Texto(c, "mov_vcto");
        m.Vencimento = DateUtil::dataDeTexto(vcto);
        if (!m.Vencimento.isValid()) throw Exception(QStringLiteral("'%1' não é uma data válida").arg(vcto));
        m.QtdeLote = InteiroOuPadrao(Texto(c, "mov_qtde_lote"), 0);
        m.RegMS = Apenas_Numeros(Texto(c, "mov_reg_ms"));
        if (m.QtdeLote < 1) {
            QString s;
            Processar_Qtde_Movto_ESTLCT2(m, s);
        }
        status.clear();
    });
}

void TClass_Lote::Processar_Qtde_Movto_ESTLCT2(TReg_LOTMOV& m, QString& status) {
    Protege(QStringLiteral("Processar_Qtde_Movto_ESTLCT2"), [&] {
        status = Status::kErroDefault;
        const QString tabela = tabelaItens(m.BaseOper);
        if (tabela.isEmpty()) {  // a complementary NF-e has no item table to complete from
            status.clear();
            return;
        }
        const bool compra = m.BaseOper == 1;
        const bool comSerie = compra || comSerie_;
        const int c = Canal();
        Envia_SQL(QStringLiteral("select lct_qtde from ") + tabela +
                  QStringLiteral(" where lct_fg=:fg and lct_nota=:nota and lct_tipo=:tipo "
                                 " and lct_seq=:seq and lct_codigo=:codigo") +
                  (compra ? QStringLiteral(" and lct_cod_forn=:forn") : QString()) +
                  (comSerie ? QStringLiteral(" and lct_serie=:serie") : QString()));
        MapaLinha::Valores valores(c);
        valores.add(SQL_INTEIRO, QString::number(m.FG));
        for (std::int32_t v : {m.Nota, m.Tipo, m.SeqInNF, m.Codigo})
            valores.add(SQL_INTEIRO, QString::number(v));
        if (compra) valores.add(SQL_INTEIRO, QString::number(m.CodForn));
        if (comSerie) valores.add(SQL_TEXTO, m.Serie);
        Exec_SQL(c, EXEC_ABRIR);
        if (!Exec_SQL(c, EXEC_EOF)) {
            m.QtdeItem = InteiroEstrito(Texto(c, "lct_qtde"));
            if (m.QtdeLote <= 0) m.QtdeLote = m.QtdeItem;
        }
        status.clear();
    });
}

void TClass_Lote::Init_Filtro_LOTMOV(TReg_Filtro_LOTMOV& filtro) {
    filtro = TReg_Filtro_LOTMOV();
}

void TClass_Lote::Filtro_LOTMOV_ByNotaVenda(const TReg_ChaveVenda& nota, TReg_Filtro_LOTMOV& f) {
    filtroNota(LOTMOV_VENDA, nota.FG, TTiposNotaVenda::Get_NumTipo(nota.Operacao), nota.Serie, nota.Nota, f);
}

void TClass_Lote::Filtro_LOTMOV_ByNotaTransferencia(const TReg_ChaveTransf& nota, TReg_Filtro_LOTMOV& f) {
    filtroNota(LOTMOV_TRANSFERENCIA, nota.FG, TTiposNotaTransf::Get_NumTipo(nota.Tipo), nota.Serie, nota.Nota,
               f);
}

void TClass_Lote::Filtro_LOTMOV_ByNotaCompra(const TReg_ChaveCompra& nota, TReg_Filtro_LOTMOV& f) {
    filtroNota(LOTMOV_COMPRA, nota.FG, TTiposNotaCompra::Get_NumTipo(nota.Tipo), nota.Serie, nota.Nota, f);
    f.Fornecedores = QString::number(nota.Fornecedor);
}

void TClass_Lote::Filtro_LOTMOV_ByNFeComplementar(const TReg_ChaveNFeComplementar& nota,
                                                  TReg_Filtro_LOTMOV& f) {
    filtroNota(LOTMOV_NFE_COMPL, nota.FG, TTiposNotaNFeCompl::Get_NumTipo(nota.Operacao), nota.Serie,
               nota.Nota, f);
    f.Fornecedores = nota.Operacao == 0 ? QString::number(nota.CodCliForn) : QStringLiteral("1");
}

void TClass_Lote::Carrega_Lista_LOTMOV(const TReg_Filtro_LOTMOV& f, bool completaQtde, QString& status) {
    Protege(QStringLiteral("Carrega_Lista_LOTMOV"), [&] {
        status = Status::kErroDefault;
        movimentos_.emplace();
        for (auto [texto, nome] :
             {std::pair{&f.Filiais, "FILIAIS"}, {&f.Tipos, "TIPOS"}, {&f.Notas, "NOTAS"}}) {
            if (texto->trimmed().isEmpty()) {
                status =
                    QStringLiteral("<Valida_Filtro_LOTMOV> : ") + kFaltaInformar.arg(QLatin1String(nome));
                return;
            }
        }
        struct Condicao {
            const QString* texto;
            const char* coluna;
            const char* nome;
            QString ini, fim;
        };
        Condicao condicoes[] = {{&f.Filiais, "mov_fg", "fg", {}, {}},
                                {&f.Tipos, "mov_tipo", "tipo", {}, {}},
                                {&f.Notas, "mov_nota", "nota", {}, {}},
                                {&f.Fornecedores, "mov_cod_forn", "forn", {}, {}},
                                {&f.Produtos, "mov_codigo", "prod", {}, {}}};
        for (Condicao& cond : condicoes) {
            QString s;
            Get_Parametros_Between(*cond.texto, cond.ini, cond.fim, s);
            if (!s.isEmpty()) {
                status = QStringLiteral("<Get_Parametros_Between> : ") + s;
                return;
            }
        }
        const std::uint8_t bases =
            f.BaseOper == 0 ? (LOTMOV_VENDA | LOTMOV_COMPRA | LOTMOV_TRANSFERENCIA) : f.BaseOper;
        QString sql = QStringLiteral(
            "select lotmov.*,lot_fabricacao as mov_fabricacao from lotmov left join estlot1"
            " on lot_fg = mov_fg and lot_codigo = mov_codigo and lot_lote = mov_lote where "
            " mov_base_oper in (-1");
        if (bases & LOTMOV_VENDA) sql += QStringLiteral(",0");
        if (bases & LOTMOV_COMPRA) sql += QStringLiteral(",1");
        if (bases & LOTMOV_TRANSFERENCIA) sql += QStringLiteral(",2");
        if (bases & LOTMOV_NFE_COMPL) sql += QStringLiteral(",3");
        sql += QStringLiteral(") ");
        QStringList series;
        const auto condicao = [&](const Condicao& cond) {
            if (cond.texto->trimmed().isEmpty()) return;
            sql += QStringLiteral(" and ");
            if (!cond.ini.isEmpty())
                sql += QStringLiteral(" (%1 between :%2ini and :%2fim)")
                           .arg(QLatin1String(cond.coluna), QLatin1String(cond.nome));
            else
                sql += QStringLiteral(" %1 in (").arg(QLatin1String(cond.coluna)) +
                       Lista_Codigos(*cond.texto) + u')';
        };
        condicao(condicoes[0]);
        condicao(condicoes[1]);
        condicao(condicoes[2]);
        if (!f.Series.isEmpty()) {
            series = f.Series.contains(u'"') ? Lista_Nomes(f.Series) : QStringList{f.Series};
            // The series "--" of older notes also matches notes stored as "01" or without series.
            if (series.contains(QStringLiteral("--"))) series << QStringLiteral("01") << QString();
            sql += QStringLiteral(" and mov_serie in (") + Marcadores("serie", series.size()) + u')';
        }
        condicao(condicoes[3]);
        condicao(condicoes[4]);
        const int c = Canal();
        Envia_SQL(sql);
        MapaLinha::Valores valores(c);
        int n = 0;
        // Values in the order their names appear: the ranges of branches, types and notes, the
        // series, then the ranges of suppliers and products.
        const auto bindFaixa = [&](const Condicao& cond) {
            if (cond.ini.isEmpty()) return;
            valores.add(SQL_INTEIRO, QString::number(InteiroEstrito(cond.ini)));
            valores.add(SQL_INTEIRO, QString::number(InteiroEstrito(cond.fim)));
            n += 2;
        };
        bindFaixa(condicoes[0]);
        bindFaixa(condicoes[1]);
        bindFaixa(condicoes[2]);
        for (const QString& s : series) {
            valores.add(SQL_TEXTO, s);
            ++n;
        }
        bindFaixa(condicoes[3]);
        bindFaixa(condicoes[4]);
        if (n == 0) valores.add(SQL_SEM_PARAMETROS, QString());
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        bool faltaQtde = false;
        while (!Exec_SQL(c, EXEC_EOF)) {
            TReg_LOTMOV m;
            m.FG = InteiroEstrito(Texto(c, "mov_fg"));
            m.BaseOper = static_cast<std::uint8_t>(InteiroEstrito(Texto(c, "mov_base_oper")));
            m.Nota = InteiroEstrito(Texto(c, "mov_nota"));
            m.Tipo = InteiroEstrito(Texto(c, "mov_tipo"));
            m.CodForn = InteiroEstrito(Texto(c, "mov_cod_forn"));
            m.Codigo = InteiroEstrito(Texto(c, "mov_codigo"));
            m.SeqInNF = InteiroEstrito(Texto(c, "mov_seq_in_nf"));
            m.Serie = Texto(c, "mov_serie");
            m.SeqItemLote = InteiroOuPadrao(Texto(c, "mov_seq_item_lote"), 0);
            m.QtdeLote = InteiroOuPadrao(Texto(c, "mov_qtde_lote"), 0);
            m.Lote = Texto(c, "mov_lote");
            m.Fabricacao = dataLeniente(Texto(c, "mov_fabricacao"));
            const QString vcto = Texto(c, "mov_vcto");
            m.Vencimento = vcto.isEmpty() ? QDate() : DateUtil::dataDeTexto(vcto);
            if (!vcto.isEmpty() && !m.Vencimento.isValid())
                throw Exception(QStringLiteral("'%1' não é uma data válida").arg(vcto));
            m.RegMS = Apenas_Numeros(Texto(c, "mov_reg_ms"));
            if ((m.BaseOper == 0 || m.BaseOper == 2) && !comSerie_) m.Serie = QStringLiteral("--");
            faltaQtde = faltaQtde || m.QtdeLote <= 0;
            movimentos_->append(m);
            Exec_SQL(c, EXEC_PROXIMO);
        }
        if (completaQtde || faltaQtde) {
            for (TReg_LOTMOV& m : *movimentos_) {
                QString s;
                Processar_Qtde_Movto_ESTLCT2(m, s);
            }
        }
        status.clear();
    });
}

void TClass_Lote::Get_Item_Lista_LOTMOV(int indice, TReg_LOTMOV& m, QString& status) const {
    if (!movimentos_) {
        status = kListaInvalida.arg(QStringLiteral("Get_Item_Lista_LOTMOV"));
        return;
    }
    if (indice < 0 || indice >= movimentos_->size()) {
        status = QStringLiteral("Erro em \"Get_Item_Lista_LOTMOV\": indexador da lista é inválido: %1")
                     .arg(indice);
        return;
    }
    m = (*movimentos_)[indice];
    status.clear();
}

void TClass_Lote::Get_Item_Lista_LOTMOV_BySeqItem(std::int32_t seqItem, QString& lista,
                                                  QString& status) const {
    if (!movimentos_) {
        status = kListaInvalida.arg(QStringLiteral("Get_Item_Lista_LOTMOV_BySeqItem"));
        return;
    }
    lista.clear();
    for (const TReg_LOTMOV& m : *movimentos_)
        if (m.SeqInNF == seqItem)
            Add_LoteToString(lista, m.Lote, m.Fabricacao, m.Vencimento, m.QtdeLote, m.RegMS, false);
    status.clear();
}
