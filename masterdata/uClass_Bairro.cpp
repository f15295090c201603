/*
 * Reads neighbourhoods and their delivery regions, and works out delivery fees, all on the
 * object's channel. Every query follows the same steps: Envia_SQL sends the text, a
 * MapaLinha::Valores binds the placeholders in the order they appear, EXEC_ABRIR opens the result
 * and EXEC_EOF tests for no row. Rows are then read through the kBairro and kRegiao column maps.
 * The status methods first set the default error, then return kEof when no row is found and an
 * empty text on success. The fee code reads the branch's charging mode and fee product, then picks
 * a per-neighbourhood fee or one of two band tables.
 */
#include "masterdata/uClass_Bairro.h"

#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_Parametros.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Builds the status text for a key that is zero or negative, for example "Falta informar CODIGO".
QString faltaInformar(const QString& campo) {
    return QStringLiteral("Falta informar %1").arg(campo);
}

using MapaLinha::Forma;
using MapaLinha::SeNaoNumero;
using MapaLinha::SeVazio;

// The neighbourhood, strict but for the amounts, which read an empty text as 0.
using B = TReg_CADBAI;
const MapaLinha::Tabela<B> kBairro{"cadbai",
                                   {{"bai_codigo", "", Forma::Inteiro, &B::Codigo},
                                    {"bai_cidade", "", Forma::Inteiro, &B::Cidade},
                                    {"bai_nome", "", Forma::Texto255, &B::Nome},
                                    {"bai_perc_vda", "", Forma::Dec2, &B::PercVda, SeVazio{0}},
                                    {"bai_perc_trn", "", Forma::Dec2, &B::PercTrn, SeVazio{0}},
                                    {"bai_perc_rec", "", Forma::Dec2, &B::PercRec, SeVazio{0}},
                                    {"bai_com_fix_vda", "", Forma::Dec2, &B::ComFixVda, SeVazio{0}},
                                    {"bai_com_fix_trn", "", Forma::Dec2, &B::ComFixTrn, SeVazio{0}},
                                    {"bai_com_fix_rec", "", Forma::Dec2, &B::ComFixRec, SeVazio{0}},
                                    {"bai_tx_entr_vda", "", Forma::Dec2, &B::TxEntrVda, SeVazio{0}},
                                    {"bai_tx_entr_trn", "", Forma::Dec2, &B::TxEntrTrn, SeVazio{0}},
                                    {"bai_situacao", "", Forma::Inteiro, &B::Situacao},
                                    {"bai_regiao", "", Forma::Inteiro, &B::Regiao}}};

// The region of a city: its key read leniently, its situation strictly.
using G = TReg_CARCIDREG;
const MapaLinha::Tabela<G> kRegiao{"carcidreg",
                                   {{"reg_codigo", "", Forma::Inteiro, &G::Codigo, SeNaoNumero{0}},
                                    {"reg_cidade", "", Forma::Inteiro, &G::Cidade, SeNaoNumero{0}},
                                    {"reg_regiao", "", Forma::Texto255, &G::Nome},
                                    {"reg_situacao", "", Forma::Inteiro, &G::Situacao}}};

}  // namespace

// Channel 5 is warned about but still used, because construction goes on after the message.
TClass_Bairro::TClass_Bairro(int canal) : TClass_Base(canal, QStringLiteral("TClass_Bairro")) {
    if (canal == 5) Mensagem(0, QStringLiteral("Erro em TClass_Bairro.Create, não utilizar tabela 5"), 0, 0);
}

void TClass_Bairro::Consultar(const TChave_CADBAI& chave, bool incluirInativos, QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        // Because the status starts as the default error, any exit other than the returns below
        // reports a failure.
        status = Status::kErroDefault;
        if (chave.Codigo <= 0) {
            status = faltaInformar(QStringLiteral("CODIGO"));
            return;
        }
        if (chave.Cidade <= 0) {
            status = faltaInformar(QStringLiteral("CIDADE"));
            return;
        }
        // The key is stored before the query runs, so it holds the last key asked for even when
        // nothing is found.
        Valida_Tabela(Canal());
        chave_ = chave;
        // Unless inactive rows are included, rows with bai_situacao 1 are left out, and such a
        // neighbourhood answers kEof.
        Envia_SQL(QStringLiteral("select * from cadbai where bai_codigo=:cod and bai_cidade=:cid") +
                  (incluirInativos ? QString() : QStringLiteral(" and bai_situacao<>1 ")));
        MapaLinha::Valores valores(Canal());
        // The add calls must follow the placeholder order :cod then :cid, because values are bound
        // by position.
        valores.add(SQL_INTEIRO, QString::number(chave.Codigo));
        valores.add(SQL_INTEIRO, QString::number(chave.Cidade));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            // On kEof only the flag changes; reg_ keeps the last record found, so Get_Registro
            // still returns the earlier neighbourhood.
            naoEncontrado_ = true;
            status = Status::kEof;
            return;
        }
        TReg_CADBAI r;
        QString s;
        Move_Sql_ToRecord(r, s);
        // Code and city are taken from the key, not from the row, once the strict read has
        // succeeded.
        r.Codigo = chave.Codigo;
        r.Cidade = chave.Cidade;
        reg_ = r;
        naoEncontrado_ = false;
        status.clear();
    });
}

void TClass_Bairro::Get_Bairro_ByName(const QString& prefixo, std::int32_t cidade, QString& status) {
    Protege(QStringLiteral("Get_Bairro_ByName"), [&] {
        status = Status::kErroDefault;
        Valida_Tabela(Canal());
        // The prefix gets a trailing '%', so "CEN" matches "CENTRO". A '%' or '_' inside the
        // prefix also acts as a wildcard. The query has no order by, so which match comes first is
        // up to the database.
        Envia_SQL(QStringLiteral("select * from cadbai where bai_cidade=:cid and bai_nome like :str "));
        MapaLinha::Valores valores(Canal());
        valores.add(SQL_INTEIRO, QString::number(cidade));
        valores.add(SQL_TEXTO, prefixo + QLatin1Char('%'));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        TReg_CADBAI r;
        QString s;
        Move_Sql_ToRecord(r, s);
        // Unlike Consultar, this leaves naoEncontrado_ and chave_ as they were.
        reg_ = r;
        status.clear();
    });
}

// Reads the row under the cursor into reg by the kBairro map. The status is cleared only if the
// strict read did not raise.
void TClass_Bairro::Move_Sql_ToRecord(TReg_CADBAI& reg, QString& status) const {
    Protege(QStringLiteral("Move_Sql_ToRecord"), [&] {
        MapaLinha::le(Canal(), kBairro, reg, MapaLinha::Leitura::Estrita);
        status.clear();
    });
}

void TClass_Regiao::ConsultaByBairroCidade(std::int32_t bairro, std::int32_t cidade, QString& status,
                                           TReg_CARCIDREG& reg) {
    Protege(QStringLiteral("ConsultaByBairroCidade"), [&] {
        status = Status::kErroDefault;
        // The record is reset first, so on kEof the caller receives a default region and not stale
        // values.
        Limpa_Registro(reg);
        // Finds the region row of the neighbourhood's own city whose code is the neighbourhood's
        // bai_regiao.
        Envia_SQL(QStringLiteral("select b.* ") + QStringLiteral("  from cadbai a inner join carcidreg b") +
                  QStringLiteral("    on a.bai_cidade = b.reg_cidade") +
                  QStringLiteral("   and a.bai_regiao = b.reg_codigo") +
                  QStringLiteral(" where bai_codigo=:bai and bai_cidade=:cid"));
        MapaLinha::Valores valores(Canal());
        valores.add(SQL_INTEIRO, QString::number(bairro));
        valores.add(SQL_INTEIRO, QString::number(cidade));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        MapaLinha::le(Canal(), kRegiao, reg, MapaLinha::Leitura::Estrita);
        status.clear();
    });
}

QString TClass_FaixaTE::ProdutoTE(std::int32_t filial, const QString& metodo) {
    // A branch with no scfpar row raises instead of returning a status. The method name the caller
    // passes is put into the message.
    Envia_SQL(QStringLiteral("select par_produto_te from scfpar where par_fg=:fg"));
    MapaLinha::Valores(Canal()).add(SQL_INTEIRO, QString::number(filial));
    Exec_SQL(Canal(), EXEC_ABRIR);
    if (Exec_SQL(Canal(), EXEC_EOF))
        throw Exception(QStringLiteral("Erro em \"%1\": não encontrada parametrização para a filial \"%2\"")
                            .arg(metodo)
                            .arg(filial));
    return LeituraCampos::Texto(Canal(), QStringLiteral("par_produto_te"));
}

bool TClass_FaixaTE::HasProdutoTE(std::int32_t filial) {
    return Protege(QStringLiteral("HasProdutoTE"), [&] {
        // True only when the branch's fee product text reads as an amount above zero; an empty
        // product gives false.
        return LeituraCampos::MoedaBranda(ProdutoTE(filial, QStringLiteral("HasProdutoTE"))) > Currency();
    });
}

Currency TClass_FaixaTE::GetValorTaxaTE(std::int32_t filial, std::int32_t cidade, std::int32_t bairro,
                                        Currency valorVenda, bool venda, bool& cobrar, const QString& hora) {
    return Protege(QStringLiteral("GetValorTaxaTE"), [&]() -> Currency {
        // Charging is assumed at first and turned off only in the one case below.
        cobrar = true;
        std::uint8_t modo = 0;
        {
            // The parameters object uses the auxiliary channel and is destroyed at the end of this
            // block, before this channel's queries run.
            TClass_Parametros parametros(Get_TabelaAux());
            modo = parametros.Get_CobrancaTaxaTE_byConfiguracao(filial);
        }
        const QString produto = ProdutoTE(filial, QStringLiteral("GetValorTaxaTE"));
        // With no positive fee product, or with charging mode 1, nothing is charged and the fee is
        // zero, whatever the other arguments are.
        if (LeituraCampos::MoedaBranda(produto) <= Currency() || modo == COBRANCA_TAXA_TE_1) {
            cobrar = false;
            return Currency();
        }
        if (modo == COBRANCA_TAXA_TE_2) return TaxaPorBairro(filial, cidade, bairro, venda, produto);
        if (modo == COBRANCA_TAXA_TE_3) {
            // The sale value, written with 4 decimals, is bound twice, once for the band start and
            // once for the band end.
            const QString v = valorVenda.toString(4);
            return TaxaPorFaixa(
                QStringLiteral("SELECT fai_valor FROM faitel where fai_fg=:fg and fai_codigo in "
                               "(:bairro) and fai_cidade in (:cidade)") +
                    QStringLiteral(" and fai_faixa_ini <= :vlrvenda_1 and fai_faixa_fim >= "
                                   ":vlrvenda_2"),
                filial, cidade, bairro, v, v, SQL_DECIMAL);
        }
        // An empty or blank hour falls back to the branch's server time for the same lookup.
        QString h = hora.trimmed().isEmpty() ? DateUtil::textoHora(H_D_S(Canal(), filial, 1).time()) : hora;
        // "9:30:00" gives the hour key "09:".
        h = Alinha_Str(h.left(h.indexOf(QLatin1Char(':')) + 1), 3, false);
        // The hour key gets '%' appended, so "09:%" matches any band whose start hour text begins
        // with "09:".
        return TaxaPorFaixa(QStringLiteral("SELECT fai_valor FROM faitel1 where fai_fg=:fg and fai_bairro in "
                                           "(:bairro) and fai_cidade in (:cidade)") +
                                QStringLiteral(" and (fai_hora_ini like :hora)"),
                            filial, cidade, bairro, h + QLatin1Char('%'), QString(), SQL_TEXTO);
    });
}

// Reads the neighbourhood's own fee, the sale column or the transfer column depending on venda. If
// that is missing or not positive, it uses the consumer price of the fee product at the branch
// instead.
Currency TClass_FaixaTE::TaxaPorBairro(std::int32_t filial, std::int32_t cidade, std::int32_t bairro,
                                       bool venda, const QString& produto) {
    using namespace LeituraCampos;
    Envia_SQL(QStringLiteral("select ") +
              (venda ? QStringLiteral("bai_tx_entr_vda") : QStringLiteral("bai_tx_entr_trn")) +
              QStringLiteral(" as TAXA from cadbai where bai_codigo=:bairro") +
              QStringLiteral(" and bai_cidade=:cidade"));
    MapaLinha::Valores valores(Canal());
    valores.add(SQL_INTEIRO, QString::number(bairro));
    valores.add(SQL_INTEIRO, QString::number(cidade));
    Exec_SQL(Canal(), EXEC_ABRIR);
    if (!Exec_SQL(Canal(), EXEC_EOF)) {
        const Currency taxa = MoedaBranda(Canal(), QStringLiteral("TAXA"));
        if (taxa > Currency()) return taxa;
    }
    // No fee of its own: the branch's consumer price of the delivery-fee product.
    Envia_SQL(QStringLiteral("select cad_codigo as produto from estcad where cad_cod_barra=:barra1 union") +
              QStringLiteral(" select bar_codigo as produto from estbar where bar_cod_barra=:barra2"));
    MapaLinha::Valores porBarra(Canal());
    porBarra.add(SQL_TEXTO, produto);
    porBarra.add(SQL_TEXTO, produto);
    Exec_SQL(Canal(), EXEC_ABRIR);
    // A barcode found in neither table means no fee at all, so the result is zero.
    if (Exec_SQL(Canal(), EXEC_EOF)) return Currency();
    const QString codigo = Texto(Canal(), QStringLiteral("produto"));
    Envia_SQL(QStringLiteral("select cad_pconsumo from estcad1 where cad_codigo=:codigo and cad_fg=:fg"));
    MapaLinha::Valores porCodigo(Canal());
    porCodigo.add(SQL_TEXTO, codigo);
    // The branch number is bound as text here, while the other queries bind it as an integer.
    porCodigo.add(SQL_TEXTO, QString::number(filial));
    Exec_SQL(Canal(), EXEC_ABRIR);
    if (Exec_SQL(Canal(), EXEC_EOF)) return Currency();
    return Moeda(Canal(), QStringLiteral("cad_pconsumo"));
}

Currency TClass_FaixaTE::TaxaPorFaixa(const QString& sql, std::int32_t filial, std::int32_t cidade,
                                      std::int32_t bairro, const QString& valor1, const QString& valor2,
                                      int tipo) {
    // The neighbourhood's own rows, then the branch's general rows (-1, -1).
    for (const auto& [b, c] : {std::pair{bairro, cidade}, std::pair{-1, -1}}) {
        Envia_SQL(sql);
        MapaLinha::Valores valores(Canal());
        valores.add(SQL_INTEIRO, QString::number(filial));
        valores.add(SQL_INTEIRO, QString::number(b));
        valores.add(SQL_INTEIRO, QString::number(c));
        valores.add(tipo, valor1);
        // Band queries have one or two value placeholders, and binding the second only when it is
        // given keeps the count equal to them.
        if (!valor2.isEmpty()) valores.add(tipo, valor2);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (!Exec_SQL(Canal(), EXEC_EOF)) return LeituraCampos::Moeda(Canal(), QStringLiteral("fai_valor"));
    }
    // With no row for the neighbourhood and none among the branch's general rows, the fee is zero.
    return Currency();
}
