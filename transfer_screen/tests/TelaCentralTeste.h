#pragma once
// The screen on the demo chain with the services the payments folder gives it (TelaDemo), and the
// same with the chain's central numbering server running for the suite (TelaCentral): a posting
// run asks the central server whether each note number is free.

#include <QFile>
#include <initializer_list>
#include <memory>

#include "platform/codec/Win1252.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "transfer_screen/tests/TelaItens.h"
#include "transfer_screen/ui/ProvedorServicosTela.h"

namespace mrqtest {

class TelaDemo : public TelaItens {
protected:
    // The screen's services, the item chain's demo and then the suite's own demo files.
    static void PrepararDemo(std::initializer_list<const char*> arquivos) {
        Preencher_ServicosLancamento(Servicos_Lancamento());
        TelaItens::SetUpTestSuite();
        carregarDemo(arquivos);
    }
    static QString q(const QString& sql) { return queryValue(sql); }
    static QString logHost() {
        QFile f(Host_ArquivoLog());
        return f.open(QIODevice::ReadOnly) ? Win1252::decode(f.readAll()) : QString();
    }
};

class TelaCentral : public TelaDemo {
protected:
    // The central server lives for one suite; a suite calls this from its SetUpTestSuite.
    static void IniciarCentral() {
        central_ = std::make_unique<mrqservices::ServidorCentralSeq>();
        ASSERT_GT(central_->iniciar(), 0);
    }
    static void TearDownTestSuite() { central_.reset(); }
    void SetUp() override {
        TelaItens::SetUp();
        ParametrosHost::Definir(P::EnderecoServidorCentral,
                                QStringLiteral("http://127.0.0.1:%1/seq/").arg(central_->porta()));
        ParametrosHost::Definir(P::NotaModelo1Padrao, "0");
        QFile::remove(Host_ArquivoLog());
        // An M1 note is handed to the note-printing module after the run.
        instalarModulo("MRQ445P", "0\n");
    }

    static inline std::unique_ptr<mrqservices::ServidorCentralSeq> central_;
};

}  // namespace mrqtest
