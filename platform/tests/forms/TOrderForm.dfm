object OrderForm: TOrderForm
  Caption = 'Order'
  object First: TProbe
    Zeta = 1
    Alpha = 'two'
    Mid = 3.5
  end
  object Second: TProbe
    Beta = Ident
  end
end
