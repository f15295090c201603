/*
 * Loads supplier rows from cpacdf into a TReg_CPACDF record, by code or by CNPJ/CPF, and checks a
 * supplier's state registration against the state of its city. Each query runs on the object's
 * channel inside Protege: it sends the SQL, binds its values and opens the result, and then
 * Move_SQL_toRecord reads the row through the kFornecedor table plus the extra decoded columns.
 * The loaded record and the last code asked for, ultimoCodigo_, are shared state that
 * Limpa_Registro resets. GetClearResult and Decode_Opcoes turn stored comma lists into a list
 * without repeats and into an option bit set.
 */
#include "masterdata/uClass_Fornecedor.h"

#include <QStringList>

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Certificado.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_CNPJ_CPF.h"
#include "masterdata/uClass_Rastreabilidade.h"
#include "platform/host/dk_cmyf.h"

namespace {

// The supplier's columns as the record keeps them: a number that is not one reads as 0, but the
// origin switch, read strictly; the e-mail whole. The entry options and the account links are
// decoded on the way.
using MapaLinha::Forma;
using F = TReg_CPACDF;
const MapaLinha::SeNaoNumero kZero{0};
const MapaLinha::Tabela<F> kFornecedor{
    "cpacdf",
    {{"cdf_cod_forn", "", Forma::Inteiro, &F::Codigo, kZero},
     {"cdf_razao", "", Forma::Texto, &F::Razao},
     {"cdf_cnpj", "", Forma::Texto, &F::CNPJ},
     {"cdf_inscricao", "", Forma::Texto, &F::Inscricao},
     {"cdf_endereco", "", Forma::Texto, &F::Endereco},
     {"cdf_endereco_num", "", Forma::Texto, &F::EnderecoNum},
     {"cdf_cod_bairro", "", Forma::Texto, &F::CodBairro},
     {"cdf_bairro", "", Forma::Texto, &F::Bairro},
     {"cdf_cep", "", Forma::Texto, &F::CEP},
     {"cdf_fone", "", Forma::Texto, &F::Fone},
     {"cdf_fax", "", Forma::Texto, &F::Fax},
     {"cdf_contato", "", Forma::Texto, &F::Contato},
     {"cdf_email", "", Forma::TextoLongo, &F::Email},
     {"cdf_conta_contabil", "", Forma::Texto, &F::ContaContabil},
     {"cdf_home_page", "", Forma::Texto, &F::HomePage},
     {"cdf_tipo", "", Forma::Texto, &F::Tipo},
     {"cdf_fone_com", "", Forma::Texto, &F::FoneCom},
     {"cdf_celular", "", Forma::Texto, &F::Celular},
     {"cdf_obs", "", Forma::Texto, &F::Obs},
     {"cdf_dt_cadastro", "", Forma::Texto, &F::DtCadastro},
     {"cdf_situacao", "", Forma::Inteiro, &F::Situacao, kZero},
     {"cdf_suframa", "", Forma::Texto, &F::Suframa},
     {"cdf_banco", "", Forma::Inteiro, &F::Banco, kZero},
     {"cdf_conta", "", Forma::Texto, &F::Conta},
     {"cdf_agencia", "", Forma::Texto, &F::Agencia},
     {"cdf_operacao_bancaria", "", Forma::Inteiro, &F::OperacaoBancaria, kZero},
     {"cdf_tipo_conta", "", Forma::Inteiro, &F::TipoConta, kZero},
     {"cdf_atualizar_origem_merc_nfe", "", Forma::Inteiro, &F::AtualizarOrigemMercNFe},
     {"cdf_cidade", "", Forma::Inteiro, &F::Cidade, kZero},
     {"cdf_cnpj_conta_bancaria", "", Forma::Texto, &F::CNPJContaBancaria}}};

}  // namespace

// Builds the helper objects, then calls Limpa_Registro so the object starts with an empty record
// and with ultimoCodigo_ at "-1".
TClass_Fornecedor::TClass_Fornecedor(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_Fornecedor")),
      rastro_(std::make_unique<TClass_Rastreabilidade>(3)),
      cnpjCpf_(std::make_unique<TClass_CNPJ_CPF>(QString())),
      cidade_(std::make_unique<TClass_Cidade>(4)) {
    Limpa_Registro();
}

TClass_Fornecedor::~TClass_Fornecedor() = default;

// "-1" in ultimoCodigo_ marks that no code is tied to the loaded record.
void TClass_Fornecedor::Limpa_Registro() {
    ultimoCodigo_ = QStringLiteral("-1");
    reg_ = TReg_CPACDF{};
    reg_.RegCidade.Codigo.clear();
}

void TClass_Fornecedor::Consultar(const QString& codigo, bool incluirInativos, bool comVinculos,
                                  bool comCidade, QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        // The status starts as the default error, so a refused code or an early exit inside
        // Protege leaves it non-empty. Only a found row clears it.
        status = Status::kErroDefault;
        if (!Consulta_Permitida(codigo, QStringLiteral("CÓDIGO DO FORNECEDOR"), status)) return;
        Valida_Tabela(Canal());
        // This is set before the query runs. When no row is found, Limpa_Registro puts it back to
        // "-1".
        ultimoCodigo_ = codigo;
        QString sql;
        // Three left joins fold links into comma lists. The accounts come in as "grupo.conta", the
        // links with vinc_opcao 1 as document types, and the links with vinc_opcao 0 as payment
        // places. This branch has no carcid join.
        if (comVinculos) {
            sql =
                QStringLiteral(
                    "select cpacdf.*, ifnull(group_concat(concat(vinc_cod_grupo, \".\", "
                    "vinc_cod_conta)),\"\") as "
                    "plano_contas, ") +
                QStringLiteral(
                    " ifnull(group_concat(concat(td.vinc_codigo, \",\")),\"\") as tipo_documento, ") +
                QStringLiteral(
                    " ifnull(group_concat(concat(lp.vinc_codigo, \",\")),\"\") as local_pagamento ") +
                QStringLiteral(" from cpacdf ") +
                QStringLiteral(" left join cpavincplcta on cpacdf.cdf_cod_forn=cpavincplcta.vinc_cod_forn") +
                QStringLiteral(" left join cpavinctdlp  as td on cpacdf.cdf_cod_forn=td.vinc_cod_forn") +
                QStringLiteral(" and td.vinc_opcao=1") +
                QStringLiteral(" left join cpavinctdlp  as lp on cpacdf.cdf_cod_forn=lp.vinc_cod_forn") +
                QStringLiteral(" and lp.vinc_opcao=0") + QStringLiteral(" where cpacdf.cdf_cod_forn=:code");
        } else {
            sql = QStringLiteral("select * from cpacdf ") +
                  (comCidade ? QStringLiteral(" left join carcid on carcid.cid_cidade = cpacdf.cdf_cidade ")
                             : QString()) +
                  QStringLiteral(" where cdf_cod_forn=:cod");
        }
        // The filter is appended after the where clause and before the group by, which must stay
        // last in the statement.
        if (!incluirInativos) sql += QStringLiteral(" and cdf_situacao<>1 ");
        if (comVinculos) sql += QStringLiteral(" group by cdf_cod_forn");
        Envia_SQL(sql);
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, codigo);
        Exec_SQL(Canal(), EXEC_ABRIR);
        // The record is cleared, but Codigo keeps the code that was asked for as a number. For
        // example, "15" gives 15 and "abc" gives -1.
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            Limpa_Registro();
            reg_.Codigo = LeituraCampos::InteiroOuPadrao(codigo, -1);
            return;
        }
        // Read whole before it replaces the loaded record: a failed read keeps the previous one.
        reg_ = Move_SQL_toRecord(comCidade);
        status.clear();
    });
}

// Reads the current row into a new record and leaves reg_ alone. The caller decides whether to
// keep it.
TReg_CPACDF TClass_Fornecedor::Move_SQL_toRecord(bool comCidade) const {
    using namespace LeituraCampos;
    const int c = Canal();
    TReg_CPACDF r;
    MapaLinha::le(c, kFornecedor, r, MapaLinha::Leitura::Estrita);
    r.ConfigEntradas = Decode_Opcoes(Texto(c, QStringLiteral("cdf_config_entradas")));
    // The three joined lists go through GetClearResult, because the joins repeat each linked code
    // once for every row of the other joins.
    r.PlanoContas = GetClearResult(TextoLongo(c, QStringLiteral("plano_contas")));
    r.RegCidade.Codigo = Texto(c, QStringLiteral("cdf_cidade"));
    // City columns are read only when the query joined carcid.
    if (comCidade) TClass_Cidade::Le_Registro(c, r.RegCidade, true);
    r.TipoDocumento = GetClearResult(TextoLongo(c, QStringLiteral("tipo_documento")));
    r.LocalPagamento = GetClearResult(TextoLongo(c, QStringLiteral("local_pagamento")));
    return r;
}

// Matches the stored CNPJ in either plain or masked form. It fills both reg_ and the caller's
// record, and it leaves the caller's record untouched when no row matches.
void TClass_Fornecedor::Consulta_Fornecedor_byCNPJ(const QString& cnpj, std::uint8_t situacao,
                                                   TReg_CPACDF& reg, bool comCidade, QString& status) {
    Protege(QStringLiteral("Consulta_Fornecedor_byCNPJ"), [&] {
        status = Status::kErroDefault;
        Valida_Tabela(Canal());
        const QString digitos = Extrai_Digitos(cnpj);
        QString mascarado = digitos;
        // A 14-digit input such as "12.345.678/0001-90" is searched as "12345678000190" and as
        // that value run through MASCARA_CNPJ. An input of any other length than 11 or 14 is
        // searched twice as bare digits.
        if (digitos.size() == 11) mascarado = Formata_Mascara(digitos, MASCARA_CPF);
        if (digitos.size() == 14) mascarado = Formata_Mascara(digitos, MASCARA_CNPJ);
        QString sql =
            QStringLiteral("select * from cpacdf ") +
            (comCidade ? QStringLiteral(" left join carcid on carcid.cid_cidade = cpacdf.cdf_cidade ")
                       : QString()) +
            QStringLiteral("   where cdf_cnpj in (:cnpjnum, :cnpjformat) ");
        // Situation 0 or 1 narrows the search, and any other value finds suppliers of every
        // situation.
        if (situacao == 0) sql += QStringLiteral(" and cdf_situacao = 0 ");
        if (situacao == 1) sql += QStringLiteral(" and cdf_situacao = 1 ");
        // When several suppliers share the document, ordering by code loads the one with the
        // lowest code.
        Envia_SQL(sql + QStringLiteral(" order by cdf_cod_forn "));
        MapaLinha::Valores valores(Canal());
        valores.add(SQL_TEXTO, digitos);
        valores.add(SQL_TEXTO, mascarado);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            Limpa_Registro();
            return;
        }
        reg_ = Move_SQL_toRecord(comCidade);
        reg = reg_;
        // A record found by CNPJ is not tied to a code.
        ultimoCodigo_ = QStringLiteral("-1");
        status.clear();
    });
}

void TClass_Fornecedor::Validar_InscricaoEstadual(int cidade, const QString& inscricao, QString& status) {
    Protege(QStringLiteral("Validar_InscricaoEstadual"), [&] {
        // A blank registration is refused before any lookup. The message asks for "ISENTO"
        // instead.
        if (inscricao.trimmed().isEmpty()) {
            status = QStringLiteral(
                "Informe a inscrição estadual do fornecedor, caso não possua informe \"ISENTO\"");
            return;
        }
        // The city is looked up by its number. If that fails, its status is returned as it stands,
        // and otherwise the city's UF decides how the registration is checked.
        cidade_->Consultar(QString::number(cidade), false, status);
        if (!status.isEmpty()) return;
        TReg_CARCID c;
        cidade_->Get_Registro(c);
        cnpjCpf_->Valida_InscricaoEstadual(inscricao, c.UF, true, status);
    });
}

QString TClass_Fornecedor::Concatena_Texto(const QString& primeiro, const QString& segundo) {
    // A blank second part gives the first part alone, so ("A", "") gives "A" and ("A", "B") gives
    // "A, B".
    return segundo.isEmpty() ? primeiro : primeiro + QStringLiteral(", ") + segundo;
}

QString TClass_Fornecedor::GetClearResult(const QString& lista) {
    // The leading comma makes each item sit between commas, so the contains check matches whole
    // items only. For example, "3, 1,,3," builds ",3,1," and returns "3,1", keeping the order in
    // which items first appeared.
    QString resultado = QStringLiteral(",");
    for (const QString& item : lista.split(QLatin1Char(','))) {
        const QString limpo = item.trimmed();
        if (limpo.isEmpty() || resultado.contains(QLatin1Char(',') + limpo + QLatin1Char(','))) continue;
        resultado += limpo + QLatin1Char(',');
    }
    // Only "," is left when no item was added, and then the result is empty.
    return resultado.size() < 2 ? QString() : resultado.mid(1).chopped(1);
}

// Each plain digit piece from 0 to 7 sets its bit. For example, "0,2,9,x" gives 1 | 4 = 5: 9 is
// out of range and "x" is skipped.
TOpcoesEntrada TClass_Fornecedor::Decode_Opcoes(const QString& lista) {
    TOpcoesEntrada opcoes = 0;
    if (lista.trimmed().isEmpty()) return opcoes;
    QStringList pecas;
    QString status;
    Explode_String(lista, QStringLiteral(","), pecas, status);
    for (const QString& p : pecas) {
        // A piece counts only if it is non-empty and made of digits alone, so "-1" and " 2" set no
        // bit.
        bool soDigitos = !p.isEmpty();
        for (QChar ch : p) soDigitos = soDigitos && ch.isDigit();
        if (!soDigitos) continue;
        const int n = p.toInt();
        if (n <= 7) opcoes |= static_cast<TOpcoesEntrada>(1u << n);
    }
    return opcoes;
}
