-- Sellers, a supplier, banks and accounts, neighbourhoods of the branches' cities, countries and
-- product sections: what the code fields and F2 lookups of the transfer screen offer.

insert into carven (ven_cod_vend, ven_nome, ven_cidade, ven_cpf, ven_senha, ven_situacao, ven_tipo, ven_fg_pertence) values
  (1, 'ANA PAULA SOUZA', 'SAO PAULO', '529.982.247-25', '1234', 0, '0', '1'),
  (2, 'CARLOS EDUARDO LIMA', 'SAO PAULO', '111.444.777-35', '4321', 0, '2', '1'),
  (3, 'MARIANA COSTA', 'CAMPINAS', '390.533.447-05', '1111', 0, '0', '2'),
  (4, 'ROBERTO ALVES', 'BELO HORIZONTE', '168.995.350-09', '2222', 0, '1', '3'),
  (9, 'JOSE INATIVO', 'SAO PAULO', '', '', 1, '0', '1');

insert into vinccarvenfg (vinc_colaborador, vinc_filial) values (2, 2), (2, 3);
insert into scfger (ger_fg, ger_gerente_atual, ger_farmaceutico_atual) values (1, 2, 4), (2, 2, 3), (3, 2, 4);

insert into cpacdf (cdf_cod_forn, cdf_razao, cdf_cnpj, cdf_inscricao, cdf_endereco, cdf_cidade, cdf_situacao) values
  (100, 'DISTRIBUIDORA DE MEDICAMENTOS EXEMPLO LTDA', '60.701.190/0001-04', '110042490114', 'RUA DO COMERCIO, 50',
   3550308, 0),
  (101, 'TRANSPORTES RAPIDOS LTDA', '33.000.167/0001-01', '0623079040081', 'AV. DO CONTORNO, 900', 3106200, 0);

insert into scbcad (cad_banco, cad_nome, cad_situacao) values
  (1, 'BANCO DO BRASIL', 0), (33, 'BANCO SANTANDER', 0), (104, 'CAIXA ECONOMICA FEDERAL', 0),
  (237, 'BANCO BRADESCO', 0), (341, 'BANCO ITAU', 0), (999, 'BANCO ENCERRADO', 1);

-- Accounts are kept under branch 1 for the whole chain.
insert into scbcta (cta_fg, cta_conta, cta_banco, cta_nome, cta_agencia, cta_cidade, cta_situacao, cta_fg_pertence) values
  (1, '12345-6', 1, 'MOVIMENTO MATRIZ', '1234', 3550308, 0, '1'),
  (1, '98765-0', 341, 'MOVIMENTO CAMPINAS', '0456', 3509502, 0, '2'),
  (1, '55555-5', 237, 'MOVIMENTO BH', '0789', 3106200, 0, '3');

insert into cadbai (bai_codigo, bai_cidade, bai_nome, BAI_TX_ENTR_VDA, BAI_TX_ENTR_TRN) values
  (1, 3550308, 'CENTRO', 5, 0), (2, 3550308, 'BELA VISTA', 7, 0), (1, 3509502, 'GUANABARA', 5, 0),
  (2, 3509502, 'CAMBUI', 6, 0), (1, 3106200, 'FUNCIONARIOS', 8, 0), (2, 3106200, 'SAVASSI', 8, 0);

insert into cadpais (pais_codigo, pais_nome, pais_abv) values
  (1058, 'BRASIL', 'BR'), (5860, 'PARAGUAI', 'PY'), (639, 'ARGENTINA', 'AR');

insert into estsec (sec_secao, sec_descricao) values
  ('A1', 'MEDICAMENTOS - GONDOLA A1'), ('A2', 'MEDICAMENTOS - GONDOLA A2'), ('B1', 'PERFUMARIA'),
  ('C1', 'CONTROLADOS - ARMARIO');

insert into parcfg (cfg_programa, cfg_sequencia, cfg_opcao, cfg_operador, cfg_senha) values
  ('BEJ418', 2, '1', 'CARLOS', '4321');
insert into cartpv (tpv_cod_vend, tpv_tipo_produto, tpv_regra_reducao) values
  (1, 1, '000010000050100020000100000000000000000000000000000000000000'), (1, 2, ''), (3, 1, '');

insert into parcmp (cmp_fg, cmp_mod_pgto, cmp_descricao, cmp_tipo_modalidade, cmp_vlr_minimo_parcela) values
  (1, 1, 'DINHEIRO', 0, 0), (1, 2, 'CARTAO DE CREDITO', 2, 10), (2, 1, 'DINHEIRO', 0, 0), (3, 1, 'DINHEIRO', 0, 0);
