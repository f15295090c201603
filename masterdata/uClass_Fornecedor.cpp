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

TClass_Fornecedor::TClass_Fornecedor(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_Fornecedor")),
      rastro_(std::make_unique<TClass_Rastreabilidade>(3)),
      cnpjCpf_(std::make_unique<TClass_CNPJ_CPF>(QString())),
      cidade_(std::make_unique<TClass_Cidade>(4)) {
    Limpa_Registro();
}

TClass_Fornecedor::~TClass_Fornecedor() = default;

void TClass_Fornecedor::Limpa_Registro() {
    ultimoCodigo_ = QStringLiteral("-1");
    reg_ = TReg_CPACDF{};
    reg_.RegCidade.Codigo.clear();
}

void TClass_Fornecedor::Consultar(const QString& codigo, bool incluirInativos, bool comVinculos,
                                  bool comCidade, QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        if (!Consulta_Permitida(codigo, QStringLiteral("CÓDIGO DO FORNECEDOR"), status)) return;
        Valida_Tabela(Canal());
        ultimoCodigo_ = codigo;
        QString sql;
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
        if (!incluirInativos) sql += QStringLiteral(" and cdf_situacao<>1 ");
        if (comVinculos) sql += QStringLiteral(" group by cdf_cod_forn");
        Envia_SQL(sql);
        MapaLinha::Valores(Canal()).add(SQL_INTEIRO, codigo);
        Exec_SQL(Canal(), EXEC_ABRIR);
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

TReg_CPACDF TClass_Fornecedor::Move_SQL_toRecord(bool comCidade) const {
    using namespace LeituraCampos;
    const int c = Canal();
    auto t = [c](const char* coluna) { return Texto(c, QString::fromLatin1(coluna)); };
    auto n = [c](const char* coluna) { return InteiroPadrao(c, QString::fromLatin1(coluna), 0); };
    TReg_CPACDF r;
    r.Codigo = n("cdf_cod_forn");
    r.Razao = t("cdf_razao");
    r.CNPJ = t("cdf_cnpj");
    r.Inscricao = t("cdf_inscricao");
    r.Endereco = t("cdf_endereco");
    r.EnderecoNum = t("cdf_endereco_num");
    r.CodBairro = t("cdf_cod_bairro");
    r.Bairro = t("cdf_bairro");
    r.CEP = t("cdf_cep");
    r.Fone = t("cdf_fone");
    r.Fax = t("cdf_fax");
    r.Contato = t("cdf_contato");
    r.Email = TextoLongo(c, QStringLiteral("cdf_email"));
    r.ContaContabil = t("cdf_conta_contabil");
    r.HomePage = t("cdf_home_page");
    r.Tipo = t("cdf_tipo");
    r.FoneCom = t("cdf_fone_com");
    r.Celular = t("cdf_celular");
    r.Obs = t("cdf_obs");
    r.DtCadastro = t("cdf_dt_cadastro");
    r.Situacao = n("cdf_situacao");
    r.ConfigEntradas = Decode_Opcoes(t("cdf_config_entradas"));
    r.PlanoContas = GetClearResult(TextoLongo(c, QStringLiteral("plano_contas")));
    r.Suframa = t("cdf_suframa");
    r.Banco = n("cdf_banco");
    r.Conta = t("cdf_conta");
    r.Agencia = t("cdf_agencia");
    r.OperacaoBancaria = n("cdf_operacao_bancaria");
    r.TipoConta = BytePadrao(c, QStringLiteral("cdf_tipo_conta"), 0);
    r.AtualizarOrigemMercNFe = Inteiro(c, QStringLiteral("cdf_atualizar_origem_merc_nfe"));
    r.Cidade = n("cdf_cidade");
    r.RegCidade.Codigo = t("cdf_cidade");
    if (comCidade) {
        r.RegCidade.Nome = t("cid_nome");
        r.RegCidade.UF = t("cid_uf");
        r.RegCidade.UltCodBairro = n("cid_ult_cod_bairro");
        r.RegCidade.IBGE = n("cid_cod_ibge");
        r.RegCidade.DFC = n("cid_codigo_dfc");
        r.RegCidade.PaisIBGE = n("cid_codigo_pais_ibge");
        r.RegCidade.Situacao = BytePadrao(c, QStringLiteral("cid_situacao"), 0);
    }
    r.TipoDocumento = GetClearResult(TextoLongo(c, QStringLiteral("tipo_documento")));
    r.LocalPagamento = GetClearResult(TextoLongo(c, QStringLiteral("local_pagamento")));
    r.CNPJContaBancaria = t("cdf_cnpj_conta_bancaria");
    return r;
}

void TClass_Fornecedor::Consulta_Fornecedor_byCNPJ(const QString& cnpj, std::uint8_t situacao,
                                                   TReg_CPACDF& reg, bool comCidade, QString& status) {
    Protege(QStringLiteral("Consulta_Fornecedor_byCNPJ"), [&] {
        status = Status::kErroDefault;
        Valida_Tabela(Canal());
        const QString digitos = Extrai_Digitos(cnpj);
        QString mascarado = digitos;
        if (digitos.size() == 11) mascarado = Formata_Mascara(digitos, MASCARA_CPF);
        if (digitos.size() == 14) mascarado = Formata_Mascara(digitos, MASCARA_CNPJ);
        QString sql =
            QStringLiteral("select * from cpacdf ") +
            (comCidade ? QStringLiteral(" left join carcid on carcid.cid_cidade = cpacdf.cdf_cidade ")
                       : QString()) +
            QStringLiteral("   where cdf_cnpj in (:cnpjnum, :cnpjformat) ");
        if (situacao == 0) sql += QStringLiteral(" and cdf_situacao = 0 ");
        if (situacao == 1) sql += QStringLiteral(" and cdf_situacao = 1 ");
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
        ultimoCodigo_ = QStringLiteral("-1");
        status.clear();
    });
}

void TClass_Fornecedor::Validar_InscricaoEstadual(int cidade, const QString& inscricao, QString& status) {
    Protege(QStringLiteral("Validar_InscricaoEstadual"), [&] {
        if (inscricao.trimmed().isEmpty()) {
            status = QStringLiteral(
                "Informe a inscrição estadual do fornecedor, caso não possua informe \"ISENTO\"");
            return;
        }
        cidade_->Consultar(QString::number(cidade), false, status);
        if (!status.isEmpty()) return;
        TReg_CARCID c;
        cidade_->Get_Registro(c);
        cnpjCpf_->Valida_InscricaoEstadual(inscricao, c.UF, true, status);
    });
}

QString TClass_Fornecedor::Concatena_Texto(const QString& primeiro, const QString& segundo) {
    return segundo.isEmpty() ? primeiro : primeiro + QStringLiteral(", ") + segundo;
}

QString TClass_Fornecedor::GetClearResult(const QString& lista) {
    QString resultado = QStringLiteral(",");
    for (const QString& item : lista.split(QLatin1Char(','))) {
        const QString limpo = item.trimmed();
        if (limpo.isEmpty() || resultado.contains(QLatin1Char(',') + limpo + QLatin1Char(','))) continue;
        resultado += limpo + QLatin1Char(',');
    }
    return resultado.size() < 2 ? QString() : resultado.mid(1).chopped(1);
}

TOpcoesEntrada TClass_Fornecedor::Decode_Opcoes(const QString& lista) {
    TOpcoesEntrada opcoes = 0;
    if (lista.trimmed().isEmpty()) return opcoes;
    QStringList pecas;
    QString status;
    Explode_String(lista, QStringLiteral(","), pecas, status);
    for (const QString& p : pecas) {
        bool soDigitos = !p.isEmpty();
        for (QChar ch : p) soDigitos = soDigitos && ch.isDigit();
        if (!soDigitos) continue;
        const int n = p.toInt();
        if (n <= 7) opcoes |= static_cast<TOpcoesEntrada>(1u << n);
    }
    return opcoes;
}
