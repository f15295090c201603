/*
 * Reads banks from scbcad through the shared Consulta_PorCodigo helper. That helper is given the
 * cache fields and two callbacks: one clears the record, the other copies the current row into
 * reg_. bancoAtivo clears the cache before and after its check, so the check always reads the
 * database and leaves no cached answer behind. When no active bank is found, it can offer to open
 * the bank registration module.
 */
#include "masterdata/uClass_Banco.h"

#include "framework/ConsultaCodigo.h"
#include "framework/LeituraCampos.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_CriarDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"

// "-1" marks both the cache and the record as holding no bank.
void TClass_Banco::Limpa_Registro() {
    cache_ = QStringLiteral("-1");
    reg_.Codigo = QStringLiteral("-1");
    reg_.Nome.clear();
}

void TClass_Banco::Consultar(const QString& codigo, bool somenteAtivos, QString& status) {
    // The second text is the clause added to the query when only active banks are wanted.
    static const ConsultaCodigo kConsulta{QStringLiteral("CÓDIGO DO BANCO"),
                                          QStringLiteral("select * from scbcad where cad_banco=:banco"),
                                          QStringLiteral(" and cad_situacao<>1 ")};
    Protege(QStringLiteral("Consultar"), [&] {
        Consulta_PorCodigo(
            *this, kConsulta, codigo, somenteAtivos, cache_, cacheComInativos_, reg_,
            [&] { Limpa_Registro(); },
            [&] {
                TReg_SCBCAD r;
                // The code is taken from the argument, not from the row.
                r.Codigo = codigo;
                r.Nome = LeituraCampos::Texto(Canal(), QStringLiteral("cad_nome"));
                r.Situacao = LeituraCampos::Inteiro(Canal(), QStringLiteral("cad_situacao"));
                reg_ = r;
            },
            status);
    });
}

bool TClass_Banco::bancoAtivo(const TReg_ParametrosModulo& parametros, const QString& codigo,
                              bool podePerguntar) {
    return Protege(QStringLiteral("bancoAtivo"), [&] {
        Limpa_Cache();
        QString status;
        Consultar(codigo, true, status);
        Limpa_Cache();
        if (status.isEmpty()) return true;
        // A code or right that fails its check is no active bank: say why.
        if (status != Status::kEof) {
            Mensagem(0, status, 0, 0);
            return false;
        }
        Limpa_Registro();
        // Only the answer 'S' opens the registration. Any other answer just returns false.
        if (podePerguntar && Pergunta(QStringLiteral("Banco não localizado ou inativo. Deseja cadastrá-lo? "),
                                      QStringLiteral("Lançamento Bancário"), false) == 'S') {
            // A copy is changed, so the caller's parameters are left as they were.
            TReg_ParametrosModulo copia = parametros;
            copia.reservado1 = 3;  // selects the bank registration in that module
            TReg_RetornoModulo retorno{};
            // The register opens as the caller's user, whose access to it the launcher checks.
            CriarDLL(retorno, copia, QStringLiteral("kel410p"), 1, false, 1);
        }
        // The cache is cleared again because Limpa_Registro set it to "-1" and the registration
        // may have created the bank.
        Limpa_Cache();
        return false;
    });
}
