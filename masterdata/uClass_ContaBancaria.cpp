#include "masterdata/uClass_ContaBancaria.h"

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Only a to z: other letters stay as typed.
QString maiusculasAscii(const QString& texto) {
    QString r = texto;
    for (QChar& c : r)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return r;
}

}  // namespace

void TClass_ContaBancaria::Consultar(TChave_SCBCTA chave, bool atualizar, bool comNomeBanco,
                                     QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        chave.Filial = 1;
        chave.Conta = maiusculasAscii(chave.Conta);
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        if (chave.Conta.trimmed().isEmpty()) {
            status = QStringLiteral("Falta informar %1").arg(QStringLiteral("CONTA"));
            return;
        }
        if (chave.Banco.trimmed().isEmpty()) {
            status = QStringLiteral("Falta informar %1").arg(QStringLiteral("BANCO"));
            return;
        }
        if (!atualizar && lido_ && chave == reg_.Chave) {
            status = naoEncontrado_ ? Status::kEof : QString();
            return;
        }
        Valida_Tabela(Canal());
        const QString onde =
            QStringLiteral("where cta_fg =:cta_fg and cta_conta = :cta_conta and cta_banco = :cta_banco");
        Envia_SQL(comNomeBanco
                      ? QStringLiteral("select cad_nome, scbcta.* from scbcta ") +
                            QStringLiteral(" inner join scbcad as cad on cad.cad_banco = cta_banco ") + onde
                      : QStringLiteral("select * from scbcta ") + onde);
        MapaLinha::Valores valores(Canal());
        valores.add(SQL_INTEIRO, QString::number(chave.Filial));
        valores.add(SQL_TEXTO, chave.Conta);
        valores.add(SQL_INTEIRO, chave.Banco);
        Exec_SQL(Canal(), EXEC_ABRIR);
        lido_ = true;
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            naoEncontrado_ = true;
            reg_.Chave = chave;
            status = Status::kEof;
            return;
        }
        // The key is taken only with a whole row: a failed read is read again next time.
        lido_ = false;
        Move_SQL_toRecord(comNomeBanco);
        reg_.Chave = chave;
        lido_ = true;
        naoEncontrado_ = false;
        status.clear();
    });
}

void TClass_ContaBancaria::Move_SQL_toRecord(bool comNomeBanco) {
    using namespace LeituraCampos;
    const int c = Canal();
    auto t = [c](const char* coluna) { return Texto(c, QString::fromLatin1(coluna)); };
    TReg_SCBCTA r = reg_;
    if (comNomeBanco) r.NomeBanco = t("cad_nome");
    r.Gerente = t("cta_gerente");
    r.Endereco = t("cta_endereco");
    r.Agencia = t("cta_agencia");
    r.Nome = t("cta_nome");
    r.Cidade = Inteiro(c, QStringLiteral("cta_cidade"));
    r.Bairro = t("cta_bairro");
    r.Telefone = t("cta_telefone");
    r.CelGerente = t("cta_cel_gerente");
    r.DataAbertura = t("cta_data_abertura");
    r.DataVctoLimite = t("cta_data_vcto_limite");
    r.Limite = Moeda(c, QStringLiteral("cta_limite"));
    r.SaldoInicial = Moeda(c, QStringLiteral("cta_saldo_inic"));
    r.Situacao = Byte(c, QStringLiteral("cta_situacao"));
    r.FgPertence = InteiroVazio(c, QStringLiteral("cta_fg_pertence"));
    r.SeqDebAut = Inteiro(c, QStringLiteral("cta_seq_deb_aut"));
    r.ContaComplementar = t("cta_conta_complementar");
    r.FgProprietaria = Inteiro(c, QStringLiteral("cta_fg_proprietaria"));
    r.TransporteValores = Flag(c, QStringLiteral("cta_transporte_valores"));
    r.AgenciaDigito = InteiroPadrao(c, QStringLiteral("cta_agenciadigito"), 0);
    reg_ = r;
}
