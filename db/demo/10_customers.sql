-- Demo customers: the three branches as customers of the inter-branch agreement (the destination
-- of a transfer is found by their CNPJ or registration number), and an employer agreement with
-- two staff members, a dependent and a card-administrator link.

insert into caremp (emp_empresa, emp_razao, emp_fantasia, emp_endereco, emp_endereco_num, emp_cidade, emp_cnpj,
  emp_convenio, emp_vencimento, emp_fechamento, emp_desc_vda_avista, emp_desc_vda_cheque, emp_dt_cadastro,
  emp_lib_mod_pgtos, emp_modo_pagto1, emp_modo_pagto2, emp_bloq_descto_mp, emp_mensagem) values
  (9000, 'DROGARIA EXEMPLO LTDA - FILIAIS', 'TRANSFERENCIAS', 'RUA DAS FLORES', '100', 3550308,
   '11.222.333/0001-81', 0, 10, 0, 0, 0, '2020-01-01', '0011111    ', null, null, '', null),
  (10, 'METALURGICA MODELO S/A', 'METALURGICA MODELO', 'AV. INDUSTRIAL', '1500', 3509502,
   '33.000.167/0001-01', 0, 10, 25, 5, -5, '2021-03-15', '---', 1, 3, '01',
   'Conferir o cartão do funcionário');

insert into carempbloqtp (emp_empresa, emp_tipo_produto) values (10, 4), (10, 7);
insert into caraut (aut_empresa, aut_linha, aut_mensagem) values
  (10, 1, 'Autorizo o desconto em folha das compras feitas com o cartão do convênio.');

insert into cadcli (cli_codigo, cli_nome, cli_endereco, cli_endereco_num, cli_cidade, cli_bairro, cli_cep,
  cli_telefone, cli_email, cli_dt_nascto, cli_sexo, cli_cpf_cnpj, cli_doc_numero, cli_doc_uf, cli_ie,
  cli_tipo_contribuinte, cli_dt_add_alt) values
  (1, 'DROGARIA EXEMPLO LTDA - MATRIZ', 'RUA DAS FLORES', '100', 3550308, 1, '01001-000', '(11) 3000-0001',
   'matriz@exemplo.com.br', null, 0, '11222333000181', '', '', '110042490114', 1, '2024-01-10'),
  (2, 'DROGARIA EXEMPLO LTDA - CAMPINAS', 'AV. BRASIL', '2000', 3509502, 1, '13070-000', '(19) 3000-0002',
   'campinas@exemplo.com.br', null, 0, '11222333000262', '', '', '110042505014', 1, '2024-01-10'),
  (3, 'DROGARIA EXEMPLO LTDA - BH', 'AV. AFONSO PENA', '500', 3106200, 1, '30130-000', '(31) 3000-0003',
   'bh@exemplo.com.br', null, 0, '11222333000343', '', '', '0623079040081', 1, '2024-01-10'),
  (1001, 'MARIA DA SILVA', 'RUA DOS ANDRADAS', '45', 3509502, 2, '13010-000', '(19) 99999-0001',
   'maria@exemplo.com.br;', '1985-07-20', 2, '529.982.247-25', '12345678', 'SP', '', 9, '2024-02-01'),
  (1002, 'JOSE PEREIRA', 'RUA BARAO DE JAGUARA', '900', 3509502, 3, '13015-000', '(19) 99999-0002', '',
   '1979-11-02', 1, '111.444.777-35', '87654321', 'SP', '', 9, '2024-02-01');

insert into cadcli2 (cli_codigo, cli_termoassinado) values (1001, '1');
insert into cliref (ref_cliente, ref_referencia1) values (1001, 'ANA SOUZA (19) 98888-0000');

insert into clicnv (cnv_cliente, cnv_empresa, cnv_num_cartao, cnv_matricula, cnv_situacao, cnv_dia_vecto,
  cnv_prazo, cnv_limite_credito, cnv_desc_avista, cnv_dt_cadastro, cnv_cartao_entregue, cnv_mensagem,
  cnv_fg_gravou_cadastro, cnv_usuario_gravou_cadastro, cnv_praticar_menor_preco) values
  (1, 9000, '', '19000', 0, 10, 0, 0, 0, '2020-01-01', '0', null, 1, 'SISTEMA', 2),
  (2, 9000, '', '29000', 0, 10, 0, 0, 0, '2020-01-01', '0', null, 1, 'SISTEMA', 2),
  (3, 9000, '', '39000', 0, 10, 0, 0, 0, '2020-01-01', '0', null, 1, 'SISTEMA', 2),
  (1001, 10, '6000100010', '10010010', 0, 10, 0, 800, 5, '2021-04-01', '1', 'Limite revisto em 2024', 2,
   'CAIXA01', 2),
  (1002, 10, '6000100020', '10020010', 1, 10, 0, 500, 5, '2021-04-01', '1', null, 2, 'CAIXA01', 2);

insert into cadclidep (dep_cliente, dep_codigo, dep_razao, dep_vinculo_titular, dep_telefone, dep_dt_nascto,
  dep_situacao, dep_senha) values (1001, 1, 'PEDRO DA SILVA', 'FILHO', '', '2012-09-09', 0, 0);
insert into clicnvdep (dep_cliente, dep_codigo, dep_empresa, dep_cartao, dep_limite_cred, dep_str_info,
  dep_liberado) values (1001, 1, 10, '6000100011', 150, '', 1);

insert into paradm3 (par_codigo_adm, par_cod_empresa, par_descricao_empresa) values
  ('7', 'MM01', 'METALURGICA MODELO - BENEFICIOS');
insert into clicnvbig (big_cliente, big_empresa, big_cartao, big_matricula_titular, big_cod_adm, big_id_empresa,
  big_tipo_cliente, big_limite) values (1001, 10, '5000123412341234', '10010010', '7', 'MM01', 1, 800);
insert into zarivov_lgpd_clicnv (lgpd_cliente, lgpd_empresa, lgpd_status, lgpd_dt_ult_alteracao) values
  (1001, 10, 1, '2024-02-01 09:30:00');
