/*
 * Looks up the points a product code is worth for the logged branch in estfdl and keeps the last
 * answer. Consultar refreshes atual_ and naoEncontrado_ only when the code changes, and
 * Get_Registro hands back atual_.
 */
#include "payments/uClass_Premio.h"

#include "framework/LeituraCampos.h"
#include "framework/ParametrosHost.h"
#include "payments/ConsultaLinhas.h"
#include "platform/host/dk_cmyf.h"

TClass_Premio::TClass_Premio(int canal) : TClass_Base(canal, QStringLiteral("TClass_Premio")) {}

void TClass_Premio::Consultar(const QString& codigo, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Consultar"), [&] {
        if (!Consulta_Permitida(codigo, QStringLiteral("CÓDIGO DO PRODUTO"), status)) return;
        // The same code as last time answers from the cache, a cached miss included, without
        // querying again.
        if (codigo == atual_.Codigo) {
            status = naoEncontrado_ ? Status::kEof : QString();
            return;
        }
        atual_.Codigo = codigo;
        const int c = Canal();
        Valida_Tabela(c);
        // Binds fg to the logged branch and cod to codigo.toInt(), so "0042" queries 42 and a
        // non-numeric code queries 0.
        const bool achou = ConsultaLinhas::Abre(
            c, QStringLiteral("select * from estfdl where fdl_fg=:fg and fdl_codigo=:cod"),
            [&](MapaLinha::Valores& v) {
                v.inteiro(ParametrosHost::FilialLogada());
                v.inteiro(codigo.toInt());
            });
        naoEncontrado_ = !achou;
        if (!achou) {
            status = Status::kEof;
            return;
        }
        atual_.Codigo = LeituraCampos::Texto(c, QStringLiteral("fdl_codigo"));
        atual_.Pontos = LeituraCampos::Inteiro(c, QStringLiteral("fdl_pontos"));
        status.clear();
    });
}
