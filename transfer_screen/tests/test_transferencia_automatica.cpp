// The records the automatic transfer hands to the split library and to the receiving module: the
// screen's record with the note type's mode and the branches of both sides.
#include <gtest/gtest.h>

#include "documents/RegrasNota.h"
#include "framework/ParametrosHost.h"
#include "transfer_screen/TransferenciaAutomatica.h"

namespace {

QString textoAutomatica(const ShortString& s) {
    return QString::fromLatin1(s.bytes());
}

TEntradaAutomatica entradaAutomatica(int tipoNota) {
    TEntradaAutomatica e;
    e.Parametros.usuario.set("DEMO");
    e.Parametros.modo.set("--TRANSF");
    e.Parametros.argumento.set("123");
    e.Parametros.filial = 1;
    e.TipoNota = tipoNota;
    e.Destino = 2;
    return e;
}

TEST(TransferenciaAutomatica, RegistroDoDesdobramentoPorTipoDeNota) {
    struct Caso {
        int tipoNota;
        const char* modo;
    };
    for (const Caso& c : {Caso{RegrasNota::M1, "NF_M1"}, Caso{RegrasNota::D1, "NF_D1"},
                          Caso{RegrasNota::NFe, "NF_NFe"}, Caso{RegrasNota::NFe + 1, "--TRANSF"}}) {
        SCOPED_TRACE(c.modo);
        const TReg_ParametrosModulo p =
            TTransferenciaAutomatica::Parametros_Desdobra(entradaAutomatica(c.tipoNota));
        EXPECT_EQ(textoAutomatica(p.modo), c.modo);
        EXPECT_EQ(textoAutomatica(p.argumento), "");
        EXPECT_EQ(textoAutomatica(p.usuario), "DEMO");
        EXPECT_EQ(p.filial, 1);
        EXPECT_EQ(p.reservado1, 1) << "the logged branch";
        EXPECT_EQ(p.reservado2, 2) << "the destination";
    }
}

TEST(TransferenciaAutomatica, RegistroDoRecebimentoNaFilialDestino) {
    ParametrosHost::Definir(ParametroHost::SerieTresCaracteres, "0");
    TReg_ChaveCompra pre;
    pre.FG = 2;
    pre.Nota = 1234;
    pre.Fornecedor = 1;
    pre.Tipo = TOperacaoCompra::PreCompraPorTransf;
    pre.Serie = "--";
    const TReg_ParametrosModulo p =
        TTransferenciaAutomatica::Parametros_Recebimento(entradaAutomatica(RegrasNota::D1), pre, 1152);
    EXPECT_EQ(p.filial, 2);
    EXPECT_EQ(textoAutomatica(p.modo), "-mrq415");
    EXPECT_EQ(textoAutomatica(p.argumento), "00020800001234000001--");
    EXPECT_EQ(p.reservado1, 1) << "the origin";
    EXPECT_EQ(p.reservado2, 1152) << "the entry CFOP";
}

// The silo pendency after the destination entry of an NF-e transfer: sent with the entry when the
// receiving module takes the authorised NF-e, on its own when the entry waits; nothing for an NF-e
// that is not authorised or a run without pendency.
TEST(TransferenciaAutomatica, PendenciaDoSiloAposAEntradaDestino) {
    const struct {
        int pendencia;
        bool lancar;
        bool autorizada;
        int esperada;
    } casos[] = {{3, true, true, 1},   {3, false, true, 2}, {3, true, false, 0},
                 {3, false, false, 0}, {0, true, true, 0},  {0, false, true, 0}};
    for (const auto& c : casos)
        EXPECT_EQ(TTransferenciaAutomatica::Pendencia_SiloDestino(c.pendencia, c.lancar, c.autorizada),
                  c.esperada)
            << c.pendencia << c.lancar << c.autorizada;
}

}  // namespace
